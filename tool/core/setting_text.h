// Addresses and MACs as people type them, on the command line or in a plan:
// read strictly, so a typo is an error rather than another value.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "vemo/vemo.h"

namespace fl {

// Dotted IPv4 text, four decimal numbers 0 to 255; first number most significant.
std::optional<std::uint32_t> ParseAddressArgument(std::string_view text);

// Six two-digit hexadecimal numbers joined by "-" or ":", any case.
std::optional<MacAddress> ParseMacArgumentStrict(std::string_view text);

}  // namespace fl
