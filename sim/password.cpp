/*
 * Makes, parses and checks salted password digests. MakeSecret is the common step: the plain check
 * and the test for an empty password both rebuild a secret with the stored salt and compare the
 * two, so the password itself need not be kept.
 */
#include "sim/password.h"

#include "crypto/md5.h"
#include "crypto/salt.h"

namespace fl::sim {
namespace {

constexpr std::string_view kSaltAlphabet =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

bool IsSaltCharacter(char c) { return kSaltAlphabet.find(c) != std::string_view::npos; }

bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

std::string Md5HexOf(std::string_view text) { return fl::Md5Hex(text).data(); }

StoredSecret MakeSecret(std::string_view salt, std::string_view password) {
    std::string salted(salt);
    salted += password;
    return StoredSecret{std::string(salt), Md5HexOf(salted)};
}

bool PlainPasswordMatches(const StoredSecret& secret, std::string_view password) {
    return MakeSecret(secret.salt, password) == secret;
}

bool PasswordResponseMatches(const StoredSecret& secret, std::string_view seed,
                             std::string_view response) {
    if (seed.substr(0, kSaltLength) != secret.salt) return false;
    // The whole seed is appended, including the two characters that equal the salt: salt "ab" and
    // seed "abXY" give the digest of "ab", the stored digest and "abXY".
    std::string outer = secret.salt;
    outer += secret.digest;
    outer += seed;
    return response == Md5HexOf(outer);
}

std::optional<StoredSecret> ParseSaltedPassword(std::string_view value) {
    // The exact length of 34 is checked first, so the loops and substr below stay inside the
    // value.
    if (value.size() != kSaltLength + kDigestHexLength) return std::nullopt;
    for (std::size_t i = 0; i < kSaltLength; ++i) {
        if (!IsSaltCharacter(value[i])) return std::nullopt;
    }
    for (std::size_t i = kSaltLength; i < value.size(); ++i) {
        if (!IsLowerHex(value[i])) return std::nullopt;
    }
    return StoredSecret{std::string(value.substr(0, kSaltLength)),
                        std::string(value.substr(kSaltLength))};
}

bool IsEmptyPassword(const StoredSecret& secret) { return PlainPasswordMatches(secret, ""); }

std::string DrawSalt() { return {fl::DrawSaltCharacter(), fl::DrawSaltCharacter()}; }

}  // namespace fl::sim
