// The settings file: "KZT", one byte 0x00, then the chosen adapter's address
// text (empty when broadcasting from every adapter); no terminator.
#pragma once

#include <string>

#include "settings/adapter_settings.h"

namespace fl {

// Clears useSpecificAdapter, then reads the file at path. A file shorter than
// five bytes, without the magic or not a regular file counts as none (false).
// A stored address sets useSpecificAdapter and, when it equals the address of
// a listed adapter, adapterIndex to the first such entry. At most a few
// hundred bytes are read, whatever the file holds.
bool LoadSettings(AdapterSettings& settings, const std::string& path);

// Writes the file at path from the settings, creating its folders when
// missing. The new file replaces the old one in one step, so a crash leaves
// either the old or the new file, never a part of one; the temporary files
// that crashed saves left in the folder are removed.
bool SaveSettings(const AdapterSettings& settings, const std::string& path);

}  // namespace fl
