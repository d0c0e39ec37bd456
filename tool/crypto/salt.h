// Salt characters for a new password value: drawn from the system's
// cryptographic random source, each of the 62 characters equally likely.
#pragma once

#include <cstdint>
#include <optional>

namespace fl {

inline constexpr int kSaltAlphabetSize = 62;

// a to z, then A to Z, then 0 to 9.
char SaltCharacterAt(int index);

// The salt character a random byte stands for, or nothing when the byte must
// be thrown away: only 0 to 247 (four times 62) are used, so no character is
// more likely than another.
std::optional<char> SaltCharacterFromByte(std::uint8_t randomByte);

// One salt character from getrandom. Never gives a predictable character: if
// the random source fails for good, the program stops.
char DrawSaltCharacter();

}  // namespace fl
