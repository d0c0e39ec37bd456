/*
 * Turns a command's arguments into checked options, then opens the library session and looks up a
 * module for it. ParseCommandOptions comes first, as the adapters and the timeout it collects in
 * CommonOptions are what OpenSession and FindModule are called with. Each step that fails writes
 * its own message through Complain, so a caller only has to pick an exit code and stop.
 */
#include "cli/command_support.h"

#include <cstdio>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/terminal_safe.h"
#include "core/module_cells.h"
#include "core/module_table.h"

namespace fl::cli {

std::vector<OptionSpec> CommonOptionSpecs() {
    return {{"adapter", true}, {"timeout", true}, {"help", false}, {"version", false}};
}

// The arguments are split against the command's full list, so an unknown option is an error even
// beside --help. Names that are not common options pass through without complaint and stay in
// split for the command to read.
std::optional<int> ParseCommandOptions(const char* command, const char* help,
                                       const std::vector<std::string>& args,
                                       const std::vector<OptionSpec>& specs, SplitArguments& split,
                                       CommonOptions& common) {
    auto result = Split(args, specs);
    if (const auto* error = std::get_if<ArgumentError>(&result)) {
        Complain(command, error->message + " (see vemo " + command + " --help)");
        return kExitUsage;
    }
    split = std::get<SplitArguments>(std::move(result));
    // A pass of its own, before any value is checked: "--timeout 0 --help" still prints the help.
    // With both --help and --version, the one given first wins.
    for (const auto& [name, value] : split.options) {
        if (name == "help") {
            WriteResult(help);
            return kExitOk;
        }
        if (name == "version") {
            PrintVersion();
            return kExitOk;
        }
    }
    for (const auto& [name, value] : split.options) {
        if (name == "adapter") {
            if (value.empty()) {
                Complain(command, "--adapter needs an interface name or address");
                return kExitUsage;
            }
            // Repeated --adapter options add up, whereas a repeated --timeout replaces the earlier
            // one.
            common.adapters.push_back(value);
        } else if (name == "timeout") {
            const auto ms = ParseCountArgument(value, kMaxTimeoutMs);
            if (!ms) {
                Complain(command, "--timeout '" + value +
                                      "' is not a number of milliseconds from 1 to " +
                                      std::to_string(kMaxTimeoutMs));
                return kExitUsage;
            }
            common.timeout = std::chrono::milliseconds(*ms);
        }
    }
    return std::nullopt;
}

std::vector<OptionSpec> ScanEndSpecs() { return {{"expect", true}, {"settle", true}}; }

// Only the options given are written to end, so the caller's defaults stay for the others. After
// false, end may be half filled: "--expect 3 --settle 0" has already set expect to 3.
bool ReadScanEnd(const char* command, const SplitArguments& split, ScanEnd& end) {
    for (const auto& [name, value] : split.options) {
        if (name == "expect") {
            // Zero is refused here, so RunConfigure can take a zero in end to mean that the option
            // was not given.
            const auto count = ParseCountArgument(value, kMaxListedModules);
            if (!count) {
                Complain(command, "--expect '" + value + "' is not a number of modules from 1 to " +
                                      std::to_string(kMaxListedModules));
                return false;
            }
            end.expect = *count;
        } else if (name == "settle") {
            const auto ms = ParseCountArgument(value, kMaxTimeoutMs);
            if (!ms) {
                Complain(command, "--settle '" + value +
                                      "' is not a number of milliseconds from 1 to " +
                                      std::to_string(kMaxTimeoutMs));
                return false;
            }
            end.settle = std::chrono::milliseconds(*ms);
        }
    }
    return true;
}

bool OpenSession(const char* command, const CommonOptions& common, LibrarySession& session) {
    std::string error;
    const std::optional<AdapterSettings> adapters = SelectAdapters(common.adapters, error);
    if (!adapters) {
        Complain(command, error);
        return false;
    }
    std::vector<std::string> warnings;
    const bool opened = session.Open(*adapters, error, warnings);
    // Warnings are told even when the session opened, and ahead of the error that ended a failed
    // one.
    for (const std::string& warning : warnings) Complain(command, warning);
    if (!opened) Complain(command, error);
    return opened;
}

std::optional<ListedModule> FindModule(const char* command, LibrarySession& session,
                                       const MacAddress& mac, std::chrono::milliseconds timeout) {
    if (std::optional<ListedModule> module = session.FindModule(mac, timeout)) return module;
    std::string message = "module " + FormatMac(mac) + " did not answer the scan within " +
                          std::to_string(timeout.count()) + " ms";
    // Read after the scan above, since the count is that of the last scan; it tells a possibly
    // lost answer from a silent module.
    if (const std::uint64_t dropped = session.DroppedDuringLastScan(); dropped > 0) {
        message += "; the kernel dropped " + std::to_string(dropped) +
                   " UDP datagrams for a full receive buffer meanwhile, its answer among them "
                   "perhaps";
    }
    Complain(command, message);
    return std::nullopt;
}

}  // namespace fl::cli
