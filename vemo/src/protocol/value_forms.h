// Values in the forms modules write them, each read in one pass. A reader
// gives the end of what it read, or nullptr when the text is not in its form;
// the general readers (protocol.cpp) read such a text. Where a text is in
// the form, the general rule reads it to the same value.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "protocol/ascii.h"
#include "vemo/vemo.h"

namespace vemo::value_forms {

using ascii::IsDigit;

// A text value is cut to this many characters, which leave its field room
// for the zero byte.
inline constexpr std::size_t kMaxTextLength = VEMO_TEXT_FIELD_SIZE - 1;

// A table rather than comparisons: the digits of a MAC are as good as random,
// and a branch per digit on which kind it is was mispredicted half the time.
inline constexpr std::array<signed char, 256> kHexDigitValues = [] {
    std::array<signed char, 256> values{};
    values.fill(-1);
    for (int c = '0'; c <= '9'; ++c)
        values[static_cast<std::size_t>(c)] = static_cast<signed char>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) {
        const int upper = c - 'a' + 'A';
        values[static_cast<std::size_t>(c)] = static_cast<signed char>(c - 'a' + 10);
        values[static_cast<std::size_t>(upper)] = static_cast<signed char>(c - 'a' + 10);
    }
    return values;
}();

// 0 to 15, or -1 for a character that is no hexadecimal digit.
inline int HexDigitValue(char c) { return kHexDigitValues[static_cast<unsigned char>(c)]; }

inline std::uint8_t Low8(std::uint32_t value) { return static_cast<std::uint8_t>(value & 0xFFu); }

inline constexpr std::size_t kMacNumberCount = 6;
inline constexpr std::size_t kPlainMacLength = 3 * kMacNumberCount - 1;

// Six pairs of hex digits joined by single "-", the last pair followed by a
// character that is no hex digit. The general rule reads each number up to
// the first character that is no hex digit: here, right after its two.
inline const char* ReadPlainMac(const char* text, MacAddress& mac) {
    MacAddress read{};
    for (std::size_t i = 0; i < kMacNumberCount; ++i) {
        const char* pair = text + 3 * i;
        const int high = HexDigitValue(pair[0]);
        const int low = high < 0 ? -1 : HexDigitValue(pair[1]);
        if (low < 0) return nullptr;
        const bool last = i + 1 == kMacNumberCount;
        if (last ? HexDigitValue(pair[2]) >= 0 : pair[2] != '-') return nullptr;
        read.bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    mac = read;
    return text + kPlainMacLength;
}

// Count runs of digits joined by single "."; each number wraps around as the
// general rule's does. The general rule finds each "." right after the
// digits it has just read.
template <std::size_t Count>
const char* ReadPlainNumbers(const char* text, std::array<std::uint32_t, Count>& numbers) {
    for (std::size_t i = 0; i < Count; ++i) {
        if (i > 0 && *text++ != '.') return nullptr;
        if (!IsDigit(*text)) return nullptr;
        std::uint32_t number = 0;
        for (; IsDigit(*text); ++text)
            number = number * 10u + static_cast<std::uint32_t>(*text - '0');
        numbers[i] = number;
    }
    return text;
}

// A dotted address: four runs of digits, each number's low 8 bits.
inline const char* ReadPlainAddress(const char* text, std::uint32_t& address) {
    std::array<std::uint32_t, 4> numbers;
    const char* end = ReadPlainNumbers(text, numbers);
    if (end == nullptr) return nullptr;
    address = static_cast<std::uint32_t>(Low8(numbers[0])) << 24 |
              static_cast<std::uint32_t>(Low8(numbers[1])) << 16 |
              static_cast<std::uint32_t>(Low8(numbers[2])) << 8 | Low8(numbers[3]);
    return end;
}

}  // namespace vemo::value_forms
