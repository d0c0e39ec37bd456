// The two checks the configure dialog applies before a request may go out.
#pragma once

#include <cstdint>
#include <string_view>

namespace fl {

// Only a to z, A to Z, 0 to 9, "_" and "-"; the empty name is valid.
bool IsValidHostname(std::string_view hostname);

// A module address may not end in 255 (the last dotted number, lowest 8 bits).
bool IsAcceptedIpAddress(std::uint32_t address);

}  // namespace fl
