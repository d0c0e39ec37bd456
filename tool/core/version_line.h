// The About box's version line, from the product version text of the
// program's version record.
#pragma once

#include <optional>
#include <string>

#include "core/message.h"

namespace fl {

// "Version: " + the text (at most 255 characters of it) with every space
// removed and every "," turned into "."; nothing when there is no version
// record at all. So "1, 0, 0, 1" gives "Version: 1.0.0.1".
std::optional<Message> FormatVersionLine(const std::optional<std::string>& productVersion);

}  // namespace fl
