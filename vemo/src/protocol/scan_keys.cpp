#include "protocol/scan_keys.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vemo {
namespace {

// Each key is its word followed by " = ". No word holds a "=", so a key's
// only "=" is its last but one character: every place where a key can stand
// is found from an "=" with a blank on either side and the word before it.
constexpr std::string_view kWords[kScanKeyCount] = {
    "protocol version",
    "fb type",
    "module version",
    "mac",
    "ip",
    "sn",
    "gw",
    "dhcp",
    "pswd",
    "hn",
    "dns1",
    "dns2",
    "seed",
};
constexpr std::size_t kBlankBeforeEquals = 1;

using KeySet = std::uint16_t;
constexpr KeySet kEveryKey = (1u << kScanKeyCount) - 1;

constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Keys by the last character of their word, so that an "=" is checked only
// against the words that could end right before it.
constexpr std::array<KeySet, 256> kKeysByLastCharacter = [] {
    std::array<KeySet, 256> keys{};
    for (std::size_t key = 0; key < kScanKeyCount; ++key) {
        keys[static_cast<unsigned char>(kWords[key].back())] |= static_cast<KeySet>(1u << key);
    }
    return keys;
}();

// No word ends with another, so at most one key ends at a given "=": the
// lookup stops at the first word that matches.
constexpr bool NoWordEndsWithAnother() {
    for (std::string_view a : kWords) {
        for (std::string_view b : kWords) {
            if (a != b && a.ends_with(b)) return false;
        }
    }
    return true;
}
static_assert(NoWordEndsWithAnother());

constexpr bool WordsAreLowerCaseWithoutEquals() {
    for (std::string_view word : kWords) {
        for (char c : word) {
            if (c == '=' || AsciiLower(c) != c) return false;
        }
    }
    return true;
}
static_assert(WordsAreLowerCaseWithoutEquals());

bool MatchesCaseBlind(const char* text, std::string_view word) {
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (AsciiLower(text[i]) != word[i]) return false;
    }
    return true;
}

}  // namespace

ScanKeyValues FindScanKeys(const char* text) {
    ScanKeyValues values;
    KeySet missing = kEveryKey;
    for (const char* equals = std::strchr(text, '='); equals != nullptr && missing != 0;
         equals = std::strchr(equals + 1, '=')) {
        // The word's last character and the blank: an "=" needs two characters before it.
        const auto before = static_cast<std::size_t>(equals - text);
        if (before < 2 || equals[-1] != ' ' || equals[1] != ' ') continue;
        KeySet candidates =
            kKeysByLastCharacter[static_cast<unsigned char>(AsciiLower(equals[-2]))] & missing;
        for (; candidates != 0; candidates &= static_cast<KeySet>(candidates - 1)) {
            const auto key = static_cast<std::size_t>(std::countr_zero(candidates));
            const std::string_view word = kWords[key];
            if (before < word.size() + kBlankBeforeEquals) continue;
            if (!MatchesCaseBlind(equals - kBlankBeforeEquals - word.size(), word)) continue;
            values[static_cast<ScanKey>(key)] = equals + 2;  // after "= "
            missing &= static_cast<KeySet>(~(1u << key));
            break;
        }
    }
    return values;
}

}  // namespace vemo
