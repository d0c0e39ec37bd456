/*
 * Stores which adapter was chosen as its address text and, on loading, looks that text up in the
 * caller's adapter list to get an index back. The list therefore has to be filled before
 * LoadSettings runs, or a stored address finds nothing to match.
 */
#include "settings/settings_file.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "settings/saved_file.h"

namespace fl {
namespace {

constexpr std::string_view kMagic = "KZT";
constexpr std::size_t kHeaderSize = 4;
// Longer than any address text; a stored text that fills it matches no adapter.
constexpr std::size_t kMaxStoredText = 255;

}  // namespace

bool LoadSettings(AdapterSettings& settings, const std::string& path) {
    settings.useSpecificAdapter = false;
    if (path.empty()) return false;
    std::array<char, kHeaderSize + kMaxStoredText + 1> content{};
    const std::optional<std::size_t> size = ReadSavedFile(path, content.data(), content.size());
    // The four bytes SaveSettings writes for broadcasting are below this minimum too; they give
    // false, with useSpecificAdapter already cleared.
    if (!size || *size < kHeaderSize + 1 ||
        std::string_view(content.data(), kMagic.size()) != kMagic) {
        return false;
    }
    const std::string_view rest(content.data() + kHeaderSize, *size - kHeaderSize);
    const std::string_view text = rest.substr(0, rest.find('\0'));
    if (text.empty()) return true;

    // Set before the search, so an address that matches no listed adapter still counts as a
    // specific choice and leaves adapterIndex as the caller had it.
    settings.useSpecificAdapter = true;
    if (text.size() > kMaxStoredText) return true;
    const std::uint32_t count = std::min(settings.adapterCount, kMaxAdapters);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (settings.adapters[i].address == text) {
            settings.adapterIndex = static_cast<std::int32_t>(i);
            break;
        }
    }
    return true;
}

bool SaveSettings(const AdapterSettings& settings, const std::string& path) {
    std::string content(kMagic);
    content.push_back('\0');
    if (settings.useSpecificAdapter) {
        const std::string& address = settings.ChosenAddress();
        content.append(address.data(), std::min(address.size(), kMaxStoredText));
    }
    return ReplaceSavedFile(path, content);
}

}  // namespace fl
