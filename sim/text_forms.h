// The value forms a module reads and writes: MAC and IPv4 texts, on/off, and
// case-blind comparison. A module is strict where the library is lenient: it
// takes only well-formed values, since it must not store half-read settings.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fl::sim {

using Mac = std::array<std::uint8_t, 6>;
using Ipv4 = std::uint32_t;  // first dotted number in the most significant byte

enum class HexCase { Lower, Upper };

// Six two-digit hexadecimal numbers joined by "-".
std::string FormatMac(const Mac& mac, HexCase hexCase);
// Exactly six groups of one or two hexadecimal digits joined by "-", either case.
std::optional<Mac> ParseMacStrict(std::string_view text);

std::string FormatIpv4(Ipv4 address);
// Exactly four decimal numbers 0..255 joined by ".", no sign, no blanks, at most
// three digits each.
std::optional<Ipv4> ParseIpv4(std::string_view text);

// "on" or "off" in any case.
std::optional<bool> ParseOnOff(std::string_view text);

bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);

}  // namespace fl::sim
