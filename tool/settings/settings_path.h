// Where the tool's files live: the settings file in the user's configuration
// folder, the change journal in the user's state folder.
#pragma once

#include <string>

namespace fl {

// $XDG_CONFIG_HOME (else ~/.config) + "/Ostrel/Tessary Ladrin/settings.dat";
// empty when no home folder can be found.
std::string SettingsFilePath();

// refresh.dat beside the settings file; empty when no home folder can be found.
std::string RefreshFilePath();

// $XDG_STATE_HOME (else ~/.local/state) + "/Ostrel/Tessary Ladrin/changes.jsonl";
// empty when no home folder can be found.
std::string ChangeJournalPath();

}  // namespace fl
