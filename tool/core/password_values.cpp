/*
 * Both values start from one step, an MD5 digest over the salt followed by the password. The
 * response hashes that digest again between the salt and the whole seed, while the new-password
 * value keeps the digest readable behind its salt.
 */
#include "core/password_values.h"

#include <cstring>

#include "crypto/secure_wipe.h"

namespace fl {
namespace {

// s0 s1 text, with the salt given as a prefix of at most two characters.
Md5HexText SaltedMd5Hex(std::string_view salt, std::string_view text) {
    WipedText input(salt.size() + text.size());
    input.Append(salt.data(), salt.size());
    input.Append(text.data(), text.size());
    return Md5Hex(input.Text());
}

}  // namespace

Md5HexText MakePasswordResponse(std::string_view password, std::string_view seed) {
    const std::string_view salt = seed.substr(0, 2);
    Md5HexText inner = SaltedMd5Hex(salt, password);

    // The capacity is the exact sum of the three appends: a seed of 4 characters needs 2 + 32 + 4
    // = 38.
    WipedText outer(salt.size() + kMd5HexLength + seed.size());
    outer.Append(salt.data(), salt.size());
    outer.Append(inner.data(), kMd5HexLength);
    outer.Append(seed.data(), seed.size());
    // Wiped only once its digits are in outer.
    SecureWipeObject(inner);
    return Md5Hex(outer.Text());
}

NewPasswordValue MakeNewPasswordValue(std::string_view newPassword, char c0, char c1) {
    const char salt[2] = {c0, c1};
    Md5HexText hash = SaltedMd5Hex(std::string_view(salt, 2), newPassword);
    NewPasswordValue value{};
    value[0] = c0;
    value[1] = c1;
    std::memcpy(value.data() + 2, hash.data(), kMd5HexLength);
    // Salt and digits fill 0 to 33, so this is index 34, the last one.
    value[kNewPasswordValueLength] = '\0';
    SecureWipeObject(hash);
    return value;
}

}  // namespace fl
