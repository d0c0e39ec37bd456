// The values that stand for the current and a new password when the module
// reported a seed, so that no password travels in plain text.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "crypto/md5.h"

namespace fl {

inline constexpr std::size_t kNewPasswordValueLength = 2 + kMd5HexLength;

// Two salt characters, 32 hexadecimal digits and a closing zero byte.
using NewPasswordValue = std::array<char, kNewPasswordValueLength + 1>;

// Md5Hex(s0 s1 Md5Hex(s0 s1 password) seed), s0 and s1 being the seed's first
// two characters. A seed shorter than two characters contributes only the
// characters it has (none for an empty seed): the password is always hashed
// whole, never cut off at a missing seed character.
Md5HexText MakePasswordResponse(std::string_view password, std::string_view seed);

// c0 c1 Md5Hex(c0 c1 newPassword).
NewPasswordValue MakeNewPasswordValue(std::string_view newPassword, char c0, char c1);

}  // namespace fl
