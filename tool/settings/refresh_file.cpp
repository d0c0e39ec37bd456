/*
 * Turns the refresh period into one short line of text and back, with 0 standing for every value
 * that can't be used. Loading passes whatever bytes the file gave to the same strict decoder, so a
 * load can't yield a period that saving would not write.
 */
#include "settings/refresh_file.h"

#include <array>
#include <optional>

#include "settings/saved_file.h"

namespace fl {
namespace {

constexpr std::string_view kKey = "refresh=";
// Longer than any valid content, so a longer file is seen as one.
constexpr std::size_t kMaxRead = 32;

bool InChoice(int seconds) {
    return seconds >= kMinRefreshSeconds && seconds <= kMaxRefreshSeconds;
}

}  // namespace

std::string EncodeRefreshPeriod(int seconds) {
    return std::string(kKey) + std::to_string(InChoice(seconds) ? seconds : 0) + "\n";
}

int DecodeRefreshPeriod(std::string_view bytes) {
    if (bytes.substr(0, kKey.size()) != kKey || bytes.empty() || bytes.back() != '\n') return 0;
    // The checks above leave at least nine bytes, the key and a separate line end, so the length
    // can't wrap: "refresh=60\n" has 11 bytes, and 11 - 8 - 1 gives the two digits "60".
    const std::string_view digits = bytes.substr(kKey.size(), bytes.size() - kKey.size() - 1);
    // No sign, no blanks, no leading zero: only what the encoder writes.
    if (digits.empty() || digits.size() > 4 || (digits.size() > 1 && digits[0] == '0')) return 0;
    int seconds = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return 0;
        seconds = seconds * 10 + (c - '0');
    }
    return InChoice(seconds) ? seconds : 0;
}

int LoadRefreshPeriod(const std::string& path) {
    if (path.empty()) return 0;
    std::array<char, kMaxRead> content{};
    const std::optional<std::size_t> size = ReadSavedFile(path, content.data(), content.size());
    return size ? DecodeRefreshPeriod(std::string_view(content.data(), *size)) : 0;
}

bool SaveRefreshPeriod(int seconds, const std::string& path) {
    return ReplaceSavedFile(path, EncodeRefreshPeriod(seconds));
}

}  // namespace fl
