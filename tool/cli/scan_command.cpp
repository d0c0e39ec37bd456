/*
 * Runs one scan for the command line. The options are parsed and checked against each other first,
 * then a session is opened and the modules are collected, then they are written as JSON, findings,
 * CSV or a table, and last the exit code is chosen. Usage errors return before any session exists.
 * Remarks about the scan come only after the result has been flushed, and their order decides
 * which exit code wins.
 */
#include <unistd.h>

#include <cstdio>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/module_listing.h"
#include "cli/terminal_safe.h"
#include "core/module_findings.h"
#include "core/strings.h"
#include "settings/adapter_list.h"

namespace fl::cli {

int RunScan(const std::vector<std::string>& args) {
    std::vector<OptionSpec> specs = CommonOptionSpecs();
    specs.push_back({"json", false});
    specs.push_back({"csv", false});
    specs.push_back({"raw", false});
    specs.push_back({"check", false});
    for (const OptionSpec& spec : ScanEndSpecs()) specs.push_back(spec);
    SplitArguments split;
    CommonOptions common;
    // A value means that the command is already over; it is the exit code to pass on.
    if (auto done = ParseCommandOptions("scan", ScanHelp(), args, specs, split, common))
        return *done;
    if (!split.positional.empty()) {
        Complain("scan", "unexpected argument '" + split.positional.front() + "'");
        return kExitUsage;
    }
    bool json = false;
    bool csv = false;
    bool raw = false;
    bool check = false;
    // Each flag only ever turns on, so repeating an option or changing the order makes no
    // difference. Names that are none of the four flags pass through here untouched.
    for (const auto& [name, value] : split.options) {
        json = json || name == "json";
        csv = csv || name == "csv";
        raw = raw || name == "raw";
        check = check || name == "check";
    }
    ScanEnd end;
    if (!ReadScanEnd("scan", split, end)) return kExitUsage;
    if (json && csv) {
        Complain("scan", "--json and --csv exclude each other");
        return kExitUsage;
    }
    // Refused before the scan, so the user doesn't wait for a result that can't be shown. isatty
    // returns 1 only for a terminal; any other answer counts as a file or a pipe.
    if (raw && !RawTextsAllowed(raw, isatty(STDOUT_FILENO) == 1)) {
        Complain("scan",
                 "--raw writes the modules' bytes unfiltered, which only a file or a pipe may "
                 "get: standard output is a terminal");
        return kExitUsage;
    }
    const ModuleTexts texts = raw ? ModuleTexts::Raw : ModuleTexts::Shown;
    if (check && csv) {
        Complain("scan", "--check and --csv exclude each other: CSV has no room for findings");
        return kExitUsage;
    }

    // Locals are destroyed in reverse order, so the session ends before the binding it was made
    // from.
    LibraryBinding library;
    LibrarySession session(library);
    if (!OpenSession("scan", common, session)) return kExitUsage;
    const std::vector<ListedModule> modules = session.Scan(common.timeout, end);

    std::vector<std::vector<Finding>> findings;
    bool problems = false;
    if (check) {
        // All records are judged in one call rather than one by one. The result is read by index
        // below, so findings[m] has to belong to modules[m].
        std::vector<ScanResponse> records;
        for (const ListedModule& module : modules) records.push_back(module.record);
        // Nothing tells whether a DHCP server of the family runs elsewhere.
        findings = FindingsOfAll(records, FindingContext{SystemAdapterSubnets(), false});
        for (const auto& found : findings) problems = problems || AnyProblem(found);
    }

    // JSON is tested first, so --json with --check puts the findings into the JSON and the second
    // branch serves --check alone. An empty list still goes through the JSON and CSV formatters,
    // but gives no table at all, not even the headings.
    std::string out;
    if (json) {
        out = FormatModuleJson(modules, check ? &findings : nullptr);
    } else if (check) {
        for (std::size_t m = 0; m < modules.size(); ++m)
            out += FormatFindingLines(modules[m].record, findings[m]);
    } else if (csv) {
        out = FormatModuleCsv(modules, texts);
    } else if (!modules.empty()) {
        out = FormatModuleTable(modules, texts);
    }
    WriteResult(out, texts);
    // The flush brings a failed write to light while the exit code can still tell of it.
    if (std::fflush(stdout) != 0) {
        Complain("scan", "can't write the result");
        return kExitUsage;
    }
    const std::uint64_t dropped = session.DroppedDuringLastScan();
    if (dropped > 0) {
        Complain("scan", "the kernel dropped " + std::to_string(dropped) +
                             " UDP datagrams for a full receive buffer during the scan (counted "
                             "for this network namespace): the list may lack modules. Raise "
                             "net.core.rmem_max, for example with \"sudo sysctl -w "
                             "net.core.rmem_max=4194304\", and scan again");
    }
    if (session.ListCut()) Complain("scan", text::kModuleListCut.english);
    // Before "no module answered": the answers may all have been dropped, or
    // the modules may all be behind an adapter that could not be used.
    if (dropped > 0 || session.AdaptersFailed() || session.ListCut()) {
        // A list that may lack modules outranks what was found in it: with a problem found and one
        // datagram dropped, the code is kExitIncomplete and not kExitFindings. The list itself has
        // been written by then.
        Complain("scan", "the list may be incomplete");
        return kExitIncomplete;
    }
    if (modules.empty()) {
        Complain("scan",
                 "no module answered within " + std::to_string(common.timeout.count()) + " ms");
        return kExitNoModule;
    }
    // problems can only be true with --check, so a plain scan never ends with kExitFindings.
    return problems ? kExitFindings : kExitOk;
}

}  // namespace fl::cli
