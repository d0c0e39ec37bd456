#include "core/version_line.h"

#include <algorithm>

#include "core/strings.h"

namespace fl {

std::optional<Message> FormatVersionLine(const std::optional<std::string>& productVersion) {
    if (!productVersion) return std::nullopt;
    constexpr std::size_t kMaxVersionText = 255;
    std::string version = productVersion->substr(0, kMaxVersionText);
    version.erase(std::remove(version.begin(), version.end(), ' '), version.end());
    std::replace(version.begin(), version.end(), ',', '.');
    return std::move(Message(text::kVersionLine).Verbatim(std::move(version)));
}

}  // namespace fl
