// How the tool names a module to people beside its MAC: by its host name and
// IP address, as far as its answer carried them, with hidden characters
// marked (window_text.h), so a name can't pass itself off as other text.
#pragma once

#include <optional>
#include <string>

#include "vemo/vemo.h"

namespace fl {

// "station-7 (192.168.1.20)", or the host name or the address alone, or
// empty when the answer carried neither (an empty host name counts as none).
std::string ModuleName(const ScanResponse& record);

// " — " and ModuleName, to follow a text that names the module by its MAC;
// empty when there is no name.
std::string ModuleNameSuffix(const ScanResponse& record);

// The host name a module reported, marked as ModuleName marks it; nothing
// when it reported none or an empty one.
std::optional<std::string> ReportedHostName(const ScanResponse& record);

}  // namespace fl
