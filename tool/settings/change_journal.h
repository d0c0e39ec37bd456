// The change journal: one JSON line per configure request sent, by the tool
// or by vemo, appended and never rewritten, so the settings a module had
// before a change can always be looked up. It holds no password, no proof
// and no salt: of a new password only the fact that one was set.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/message.h"
#include "core/strings.h"
#include "vemo/vemo.h"

namespace fl {

// A module's settings as far as they are known; nothing where a value was
// not reported (before) or was left out of the request (sent).
struct JournalValues {
    std::optional<std::uint32_t> ip, mask, gateway, dns1, dns2;
    std::optional<std::string> hostname;
    std::optional<bool> dhcp;
    friend bool operator==(const JournalValues&, const JournalValues&) = default;
};

struct JournalEntry {
    std::string time;  // UTC, ISO 8601: "2026-12-22T09:35:16Z"
    MacAddress mac{};
    JournalValues before;
    bool seedBefore = false;  // the module's answer carried a seed
    JournalValues sent;
    bool newPassword = false;  // a new password was sent (never its value)
    // "Reconfigured", "Invalid Password", "Invalid Configuration" or "no answer".
    std::string outcome;
    // Empty for a request's own outcome. In an entry added for an answer
    // that came after the request had ended and said otherwise: the outcome
    // recorded for it before, which the earlier line keeps. Written only
    // when set, as its own key, which readers that don't know it skip.
    std::string contradicts;
};

inline constexpr const char* kOutcomeNoAnswer = text::kNoAnswerOutcome.english;

// The values a module reported in its answer.
JournalValues ReportedValues(const ScanResponse& record);

// The entry for a request built from a module's answer, stamped now, without outcome.
JournalEntry MakeJournalEntry(const ScanResponse& record, const ConfigureRequest& request);

// The current time as the journal writes it.
std::string JournalTimeNow();

// The entry added for an answer of the module of ended that came after
// ended's request and said laterOutcome instead: ended's request and values,
// stamped now.
JournalEntry ContradictionEntry(const JournalEntry& ended, const char* laterOutcome);

// The outcome for people: "Reconfigured", or for an added entry
// "Reconfigured (after Invalid Password)".
std::string JournalOutcomeText(const JournalEntry& entry);

// One line, without its line end.
std::string FormatJournalLine(const JournalEntry& entry);
// The values as one JSON object, as a line writes them ({"ip": "10.1.0.20", ...,
// "dhcp": false}, null for a value not known).
std::string FormatJournalValues(const JournalValues& values);
// Nothing when the line is not a whole entry (a line torn by a crash).
std::optional<JournalEntry> ParseJournalLine(const std::string& line);

// Appends the entry as one line with one write, then fsync. Creates the
// missing folders 0700 and the file 0600; refuses a file or folder that is
// not the user's own (settings/own_file.h). False with the reason in error.
bool AppendJournalEntry(const std::string& path, const JournalEntry& entry, std::string& error);

// How much of the journal is read: its newest entries, some 40,000 of them.
inline constexpr std::uint64_t kJournalReadLimit = 16u << 20;

struct JournalContents {
    std::vector<JournalEntry> entries;  // in the order written, oldest first
    std::size_t unreadableLines = 0;    // skipped, a torn last line among them
    bool olderLeftOut = false;          // larger than kJournalReadLimit: older entries not read
};

// A missing file is an empty journal; nothing, with the reason in error, when
// it can't be read or is not the user's own (settings/own_file.h).
std::optional<JournalContents> ReadJournal(const std::string& path, std::string& error);

// What the request changed, field by field, for people: "ip 10.1.0.20 -> 10.1.0.99,
// new password"; a value the module had not reported reads "?". The window
// shows the message translated; vemo prints DescribeChange, its English.
Message ChangeMessage(const JournalEntry& entry);
std::string DescribeChange(const JournalEntry& entry);

// What the module of mac reported before the last change it took
// ("Reconfigured"); nothing when the journal holds none.
std::optional<JournalValues> ValuesBeforeLastChange(const std::vector<JournalEntry>& entries,
                                                    const MacAddress& mac);

// Whether an entry shows that the module of mac answered with a seed.
bool JournalShowsSeed(const std::vector<JournalEntry>& entries, const MacAddress& mac);

}  // namespace fl
