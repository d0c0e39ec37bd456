// How a simulated module keeps and checks its password. It never holds the
// password itself, only a salted digest: two salt characters and the MD5
// hexadecimal of salt + password, the same form in which a tool sends a new
// password to a module that reported a seed.
//
// With a seed, the proof a tool sends is MD5hex(s0 s1 MD5hex(s0 s1 password) seed)
// with s0 s1 the seed's first two characters. The module can check it from the
// stored digest only while its seed begins with the stored salt, so a module
// keeps that invariant: whenever it stores a new salted digest, its seed's first
// two characters become that salt.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fl::sim {

inline constexpr std::size_t kSaltLength = 2;
inline constexpr std::size_t kDigestHexLength = 32;

struct StoredSecret {
    std::string salt;    // two characters
    std::string digest;  // 32 lower-case hexadecimal digits of MD5(salt + password)

    bool operator==(const StoredSecret&) const = default;
};

// The one place where the simulator computes MD5.
std::string Md5HexOf(std::string_view text);

StoredSecret MakeSecret(std::string_view salt, std::string_view password);

// A password sent in plain text (module without seed).
bool PlainPasswordMatches(const StoredSecret& secret, std::string_view password);

// The 32-digit proof sent to a module with a seed; the seed must begin with
// the secret's salt.
bool PasswordResponseMatches(const StoredSecret& secret, std::string_view seed,
                             std::string_view response);

// A new password value from a tool that saw a seed: two letters or digits and
// 32 lower-case hexadecimal digits. Nothing when it has another form.
std::optional<StoredSecret> ParseSaltedPassword(std::string_view value);

// Whether the secret was made from the empty password, which means "no password".
bool IsEmptyPassword(const StoredSecret& secret);

// A fresh salt of two letters or digits, drawn as the tool draws its salts.
std::string DrawSalt();

}  // namespace fl::sim
