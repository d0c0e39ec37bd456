#include "cli/configure_support.h"

#include <string>

#include "cli/commands.h"
#include "core/module_cells.h"
#include "platform/address_probe.h"
#include "settings/settings_path.h"

namespace fl::cli {
namespace {

constexpr const char* kCommand = "configure";

}  // namespace

bool SecretReadOrComplain(SecretResult result, const char* what) {
    switch (result) {
        case SecretResult::Ok:
            return true;
        case SecretResult::EndOfInput:
            Complain(kCommand, std::string("standard input ended before the ") + what);
            return false;
        case SecretResult::TooLong:
            Complain(kCommand, std::string("the ") + what + " is longer than 127 characters");
            return false;
        case SecretResult::ZeroByte:
            Complain(kCommand, std::string("the ") + what + " holds a zero byte");
            return false;
        // Failed leaves the switch for the general message below. With no default case, a compiler
        // can warn about an enumerator added later.
        case SecretResult::Failed:
            break;
    }
    Complain(kCommand, std::string("can't read the ") + what);
    return false;
}

std::optional<std::vector<JournalEntry>> EarlierChanges(bool force) {
    std::string error;
    std::optional<JournalContents> journal = ReadJournal(ChangeJournalPath(), error);
    if (!journal) {
        Complain(kCommand, std::string(force ? "warning: " : "refused: ") +
                               "can't read the change journal: " + error);
        if (!force) return std::nullopt;
        return std::vector<JournalEntry>{};
    }
    return std::move(journal->entries);
}

// The request stands in the journal with its outcome; a journal that can't be
// written is reported and changes nothing else.
void RecordChange(JournalEntry entry, const char* outcome) {
    entry.outcome = outcome;
    std::string error;
    if (!AppendJournalEntry(ChangeJournalPath(), entry, error)) {
        Complain(kCommand, "can't write the change journal: " + error);
    }
}

void SayProbe(std::uint32_t address, const ProbeReport& report) {
    if (!report.failure.empty()) {
        Complain(kCommand, "could not look for another host at " + FormatAddress(address) + ": " +
                               report.failure);
        return;
    }
    Complain(kCommand, "looked for another host at " + FormatAddress(address) + " by " +
                           ProbeMethodText(report.method).english + ": " +
                           (report.answered ? "it answered" : "none answered"));
}

ProbeReport ProbeAndSay(std::uint32_t address) {
    ProbeReport report = ProbeAddress(address, kProbeTimeout);
    SayProbe(address, report);
    return report;
}

}  // namespace fl::cli
