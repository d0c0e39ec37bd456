// Dotted numbers such as 192.168.0.1: which texts count as one, and their order
// by numeric value, so addresses sort as numbers rather than as text.
#pragma once

#include <cstdint>
#include <string_view>

namespace fl {

// True for a non-empty text of digits and "." only that holds exactly three
// ".": 1.2.3.4 and "..." are, 1.2.3, 1.2.3.4.5, 1.05.3 and "N/A" are not.
bool IsDottedNumber(std::string_view text);

// The text read like sscanf("%d.%d.%d.%d") (leading blanks and a sign before
// each number, anything after the fourth ignored), each number's low 8 bits
// placed first number most significant; 0 when four numbers can't be read.
std::uint32_t DottedNumberValue(std::string_view text);

// -1, 0 or 1 as a's value is below, equal to or above b's.
int CompareDottedNumbers(std::string_view a, std::string_view b);

}  // namespace fl
