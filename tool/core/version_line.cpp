/*
 * Cuts the text to 255 characters before it strips the spaces, so removed spaces count towards
 * that limit; without a version record nothing is built, not even the prefix.
 */
#include "core/version_line.h"

#include <algorithm>

#include "core/strings.h"

namespace fl {

std::string FormatVersionLine(const std::optional<std::string>& productVersion) {
    if (!productVersion) return {};
    constexpr std::size_t kMaxVersionText = 255;
    std::string version = productVersion->substr(0, kMaxVersionText);
    version.erase(std::remove(version.begin(), version.end(), ' '), version.end());
    std::string line = std::string(text::kVersionPrefix) + version;
    std::replace(line.begin(), line.end(), ',', '.');
    return line;
}

}  // namespace fl
