// Where the settings file lives: the user's configuration folder.
#pragma once

#include <string>

namespace fl {

// $XDG_CONFIG_HOME (else ~/.config) + "/Ostrel/Tessary Ladrin/settings.dat";
// empty when no home folder can be found.
std::string SettingsFilePath();

}  // namespace fl
