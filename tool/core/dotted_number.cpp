#include "core/dotted_number.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace fl {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One "%d" conversion starting at pos: its low 8 bits, or nothing when no digit follows.
// Keeping only the low 8 bits while reading gives the same result for any length.
std::optional<std::uint32_t> ReadNumberLow8(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])) != 0) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    if (pos >= text.size() || !IsDigit(text[pos])) return std::nullopt;
    std::uint32_t low8 = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        // Higher bits never affect the low 8 in a multiply or add, so masking at each digit is
        // exact: 300 goes 3, 30, 44.
        low8 = (low8 * 10u + static_cast<std::uint32_t>(text[pos] - '0')) & 0xFFu;
        ++pos;
    }
    // The low 8 bits of the negated number: -1 gives 255, and the outer mask turns 0x100 back into
    // 0 for -0.
    return negative ? ((0x100u - low8) & 0xFFu) : low8;
}

}  // namespace

bool IsDottedNumber(std::string_view text) {
    if (text.empty()) return false;
    const bool onlyDigitsAndDots =
        std::all_of(text.begin(), text.end(), [](char c) { return IsDigit(c) || c == '.'; });
    return onlyDigitsAndDots && std::count(text.begin(), text.end(), '.') == 3;
}

std::uint32_t DottedNumberValue(std::string_view text) {
    std::uint32_t value = 0;
    std::size_t pos = 0;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            // The "." must follow the digits directly, so "1 .2.3.4" gives 0.
            if (pos >= text.size() || text[pos] != '.') return 0;
            ++pos;
        }
        const std::optional<std::uint32_t> number = ReadNumberLow8(text, pos);
        if (!number) return 0;
        value = (value << 8) | *number;
    }
    return value;
}

int CompareDottedNumbers(std::string_view a, std::string_view b) {
    const std::uint32_t va = DottedNumberValue(a);
    const std::uint32_t vb = DottedNumberValue(b);
    // Compared, not subtracted, since the difference of two 32-bit values need not fit an int.
    return va < vb ? -1 : (va > vb ? 1 : 0);
}

}  // namespace fl
