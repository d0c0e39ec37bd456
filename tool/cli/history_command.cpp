/*
 * Lists the change journal's entries newest first, as text lines or as a JSON array, for all
 * modules or just one. The arguments are checked before the journal is read, so a usage error ends
 * the run without touching it. The output is gathered in one string and handed to WriteResult
 * once, after the last entry.
 */
#include <algorithm>
#include <cstdio>
#include <string>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/module_listing.h"
#include "cli/terminal_safe.h"
#include "core/module_table.h"
#include "settings/change_journal.h"
#include "settings/settings_path.h"

namespace fl::cli {
namespace {

constexpr const char* kCommand = "history";

}  // namespace

int RunHistory(const std::vector<std::string>& args) {
    const std::vector<OptionSpec> specs = {{"json", false}, {"help", false}, {"version", false}};
    SplitArguments split;
    CommonOptions common;
    // A value here is the exit status of a run that ends already; without one, split holds the
    // arguments read below.
    if (auto done = ParseCommandOptions(kCommand, HistoryHelp(), args, specs, split, common)) {
        return *done;
    }
    if (split.positional.size() > 1) {
        Complain(kCommand, "give at most one module's MAC address, like 02-1A-2B-3C-4D-5E");
        return kExitUsage;
    }
    // Stays empty when no address was given, and the loop then keeps every entry.
    std::optional<MacAddress> only;
    if (!split.positional.empty()) {
        only = ParseMacArgumentStrict(split.positional.front());
        if (!only) {
            Complain(kCommand, "'" + split.positional.front() +
                                   "' is not a MAC address like 02-1A-2B-3C-4D-5E");
            return kExitUsage;
        }
    }
    const bool json = std::any_of(split.options.begin(), split.options.end(),
                                  [](const auto& option) { return option.first == "json"; });

    std::string error;
    const std::optional<JournalContents> journal = ReadJournal(ChangeJournalPath(), error);
    if (!journal) {
        Complain(kCommand, "can't read the change journal: " + error);
        return kExitUsage;
    }
    if (journal->olderLeftOut) {
        // The shift turns bytes into whole MiB, rounding down: 4194304 would show as 4.
        Complain(kCommand, "only the newest entries of " + ChangeJournalPath() +
                               " were read: it is larger than " +
                               std::to_string(kJournalReadLimit >> 20) + " MiB");
    }
    if (journal->unreadableLines != 0) {
        Complain(kCommand, "skipped " + std::to_string(journal->unreadableLines) +
                               " unreadable line(s) of " + ChangeJournalPath());
    }
    std::string out = json ? "[\n" : "";
    // Cleared by the first entry written, not the first visited, since the filter may skip some.
    bool first = true;
    // Newest first: the journal is appended in the order of the requests.
    for (auto entry = journal->entries.rbegin(); entry != journal->entries.rend(); ++entry) {
        if (only && !SameMac(entry->mac, *only)) continue;
        if (json) {
            // The comma goes before each later entry, as the loop can't tell whether another match
            // follows: two entries give "[\n  A,\n  B\n]\n".
            out += first ? "  " : ",\n  ";
            out += FormatJournalLine(*entry);
        } else {
            // Every text of the file is shown safe: a line end in one would forge a line.
            out += TerminalSafe(entry->time) + "  " + FormatMac(entry->mac) + "  " +
                   TerminalSafe(JournalOutcomeText(*entry)) + "  " +
                   TerminalSafe(DescribeChange(*entry)) + "\n";
        }
        first = false;
    }
    // With no entry written this gives "[\n]\n", still a valid empty array.
    if (json) out += first ? "]\n" : "\n]\n";
    WriteResult(out);
    return kExitOk;
}

}  // namespace fl::cli
