// MD5 (RFC 1321) of a text, written as 32 lower-case hexadecimal digits: the
// form in which password proofs travel to a module.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fl {

inline constexpr std::size_t kMd5HexLength = 32;

// 32 hexadecimal digits and a closing zero byte.
using Md5HexText = std::array<char, kMd5HexLength + 1>;

std::array<std::uint8_t, 16> Md5Digest(std::string_view bytes);

// Digest byte 0 first, each byte as "%02x".
Md5HexText Md5Hex(std::string_view bytes);

}  // namespace fl
