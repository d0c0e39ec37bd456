// What vemo configure needs for one module and for a plan alike: reading a
// password line, the change journal, and the probe for a host at an address.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "cli/arguments.h"
#include "cli/command_support.h"
#include "cli/secret_input.h"
#include "core/change_checks.h"
#include "settings/change_journal.h"

namespace fl::cli {

// Long enough for a host on the segment to answer an echo or address resolution.
inline constexpr std::chrono::milliseconds kProbeTimeout{500};

// True for Ok; otherwise says on standard error why the named secret is missing.
bool SecretReadOrComplain(SecretResult result, const char* what);

// The journal's entries so far. The check for a password in plain text
// relies on them, so a journal that can't be read (or is not the user's own)
// refuses the change: nothing after saying so, or with force none, after a
// warning.
std::optional<std::vector<JournalEntry>> EarlierChanges(bool force);

// The request stands in the journal with its outcome; a journal that can't be
// written is reported and changes nothing else.
void RecordChange(JournalEntry entry, const char* outcome);

// Says on standard error how the address was looked for and what was found.
void SayProbe(std::uint32_t address, const ProbeReport& report);

// Probes the address and says so.
ProbeReport ProbeAndSay(std::uint32_t address);

// vemo configure --plan FILE, with the options RunConfigure split.
int RunConfigurePlan(const SplitArguments& split, const CommonOptions& common);

}  // namespace fl::cli
