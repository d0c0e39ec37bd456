// The simulated module's stored secret against what a tool sends.
#include <gtest/gtest.h>

#include <string>

#include "core/password_values.h"
#include "sim/configure.h"
#include "sim/password.h"

namespace {

using fl::sim::ConfigureItems;
using fl::sim::ConfigureOutcome;

// Values worked out apart from this code base (Python hashlib).
constexpr const char* kSeed = "ab12XY";
// The proof that belongs to kSeed. It holds for that seed alone, so a change of seed makes it
// worthless.
constexpr const char* kResponseForSecret = "0caf8ee03fc1a628381a3df6ac15ad5b";  // password "secret"
// A new password travels as two salt characters followed by 32 lower-case hex digits, 34
// characters in all.
constexpr const char* kNewValueFresh = "Qz62d3b263628ebf6d9c1c13d78670d9af";    // salt Qz, "fresh"
// The proof for "fresh" once the change has turned the seed into "Qz12XY".
constexpr const char* kResponseForFreshAfterChange = "0201292ef8a7667445ca119ad3390122";

// The salt given to MakeSecret() has to equal the first two characters of kSeed. A tool salts its
// proof with what it sees in the seed, so with another salt the right password would be refused.
fl::sim::Module SeededModule(const std::string& password) {
    fl::sim::Module module;
    module.ip = 0xC0A80014;
    module.sn = 0xFFFFFF00;
    module.seed = kSeed;
    module.secret = fl::sim::MakeSecret("ab", password);
    return module;
}

// Differs from the other salts in this file, so a secret salted by the module itself can be
// recognised.
std::string FixedSalt() { return "Zz"; }

// Sends a harmless host name along with the password items, so the outcome depends on the
// passwords alone. nullopt leaves an item out, while an empty string sends it empty. The module is
// changed in place, and later calls in a test build on earlier ones.
ConfigureOutcome Configure(fl::sim::Module& module, std::optional<std::string> password,
                           std::optional<std::string> newPassword = std::nullopt) {
    ConfigureItems items;
    items.password = std::move(password);
    items.newPassword = std::move(newPassword);
    items.hn = "line3";
    return fl::sim::ApplyConfigure(module, items, FixedSalt);
}

TEST(SimPassword, SeededProofMatchesAnIndependentlyComputedValue) {
    const fl::sim::StoredSecret secret = fl::sim::MakeSecret("ab", "secret");
    EXPECT_EQ(secret.digest, "0b81260ca5e00320144acb4cb4714b90");
    EXPECT_TRUE(fl::sim::PasswordResponseMatches(secret, kSeed, kResponseForSecret));
    // A seeded module wants the proof; the plain password itself does not pass.
    EXPECT_FALSE(fl::sim::PasswordResponseMatches(secret, kSeed, "secret"));
    // The same proof against another seed tail is a replay from elsewhere.
    EXPECT_FALSE(fl::sim::PasswordResponseMatches(secret, "ab12XZ", kResponseForSecret));
    // Upper-case digits are not the form a tool sends.
    std::string upper = kResponseForSecret;
    // The cast to unsigned char matters because toupper() is undefined for negative values other
    // than EOF. Digits stay as they are, and just a to f change.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_FALSE(fl::sim::PasswordResponseMatches(secret, kSeed, upper));
}

TEST(SimPassword, ToolValuesAreAccepted) {
    fl::sim::Module module = SeededModule("secret");
    // The text is copied into a std::string from data(), so the value has to end in a zero byte.
    EXPECT_EQ(Configure(module, fl::MakePasswordResponse("wrong", kSeed).data()),
              ConfigureOutcome::InvalidPassword);
    // Once a password is set, leaving it out counts as a wrong one.
    EXPECT_EQ(Configure(module, std::nullopt), ConfigureOutcome::InvalidPassword);
    // The two refusals before this must have left secret and seed alone, or this proof would no
    // longer fit.
    EXPECT_EQ(Configure(module, fl::MakePasswordResponse("secret", kSeed).data()),
              ConfigureOutcome::Reconfigured);
}

TEST(SimPassword, AfterSeededChangeOnlyTheNewPasswordIsAccepted) {
    fl::sim::Module module = SeededModule("secret");
    ASSERT_EQ(Configure(module, kResponseForSecret, kNewValueFresh),
              ConfigureOutcome::Reconfigured);
    // The seed now begins with the new salt, so a tool salts its proof with it.
    EXPECT_EQ(module.seed, "Qz12XY");
    // Just the first two characters of the seed are replaced: "ab12XY" becomes "Qz12XY". Stored
    // salt and seed have to change together, or no tool could compute a matching proof.
    ASSERT_TRUE(module.secret.has_value());
    EXPECT_EQ(module.secret->salt, "Qz");

    // Both ways of using the old password fail: a proof computed for the new seed, and the earlier
    // proof sent again. The new password then passes with the value worked out elsewhere and with
    // the library's own, so the two agree.
    EXPECT_EQ(Configure(module, fl::MakePasswordResponse("secret", module.seed).data()),
              ConfigureOutcome::InvalidPassword);
    EXPECT_EQ(Configure(module, kResponseForSecret), ConfigureOutcome::InvalidPassword);
    EXPECT_EQ(Configure(module, kResponseForFreshAfterChange), ConfigureOutcome::Reconfigured);
    EXPECT_EQ(Configure(module, fl::MakePasswordResponse("fresh", module.seed).data()),
              ConfigureOutcome::Reconfigured);
}

TEST(SimPassword, ToolMadeNewValueRoundTrips) {
    fl::sim::Module module = SeededModule("secret");
    // The last two arguments are the salt characters, so the seed should start with "k7" after the
    // change. The next proof is therefore made from module.seed and not from kSeed.
    const auto value = fl::MakeNewPasswordValue("other", 'k', '7');
    ASSERT_EQ(Configure(module, fl::MakePasswordResponse("secret", kSeed).data(), value.data()),
              ConfigureOutcome::Reconfigured);
    EXPECT_EQ(Configure(module, fl::MakePasswordResponse("other", module.seed).data()),
              ConfigureOutcome::Reconfigured);
}

TEST(SimPassword, SeededNewValueOfAnotherFormIsRefusedAndChangesNothing) {
    // In order: no salted form at all, one hex digit too few, a semicolon as salt character, and
    // upper-case hex digits.
    for (const char* bad :
         {"fresh", "Qz62d3b263628ebf6d9c1c13d78670d9a", "Q;62d3b263628ebf6d9c1c13d78670d9af",
          "Qz62D3B263628EBF6D9C1C13D78670D9AF"}) {
        fl::sim::Module module = SeededModule("secret");
        // The password proof is right here, so the refusal can come just from the new value. Seed
        // and secret are both checked afterwards because a change touches both.
        EXPECT_EQ(Configure(module, kResponseForSecret, bad),
                  ConfigureOutcome::InvalidConfiguration)
            << bad;
        EXPECT_EQ(module.seed, kSeed);
        EXPECT_EQ(module.secret, fl::sim::MakeSecret("ab", "secret"));
    }
}

TEST(SimPassword, EmptyNewPasswordRemovesThePassword) {
    fl::sim::Module seeded = SeededModule("secret");
    // A seeded module gets the library's value for the empty password, a plain one the empty text
    // itself. Both must end with no secret rather than with the digest of an empty password.
    const auto emptyValue = fl::MakeNewPasswordValue("", 'c', 'd');
    ASSERT_EQ(Configure(seeded, kResponseForSecret, emptyValue.data()),
              ConfigureOutcome::Reconfigured);
    EXPECT_FALSE(seeded.secret.has_value());

    fl::sim::Module plain;
    plain.ip = 0x0A000005;
    plain.sn = 0xFF000000;
    plain.secret = fl::sim::MakeSecret("xy", "pw");
    // An empty new password is sent and removes the old one; nullopt would leave the old one in
    // place.
    ASSERT_EQ(Configure(plain, "pw", ""), ConfigureOutcome::Reconfigured);
    EXPECT_FALSE(plain.secret.has_value());
    // Without a password any request is taken.
    EXPECT_EQ(Configure(plain, std::nullopt), ConfigureOutcome::Reconfigured);
}

TEST(SimPassword, PlainModuleComparesTextAndStoresOnlyADigest) {
    fl::sim::Module module;
    module.ip = 0x0A000005;
    module.sn = 0xFF000000;
    // With no seed on the module, the request carries the password as text, and the module digests
    // it with the stored salt to compare.
    module.secret = fl::sim::MakeSecret("xy", "pw");
    EXPECT_EQ(Configure(module, "PW"), ConfigureOutcome::InvalidPassword);
    EXPECT_EQ(Configure(module, " pw"), ConfigureOutcome::InvalidPassword);
    // This time the module salts the new password itself, with the "Zz" from FixedSalt().
    EXPECT_EQ(Configure(module, "pw", "next"), ConfigureOutcome::Reconfigured);
    ASSERT_TRUE(module.secret.has_value());
    EXPECT_EQ(module.secret->salt, "Zz");
    // The letters n, x and t are not hex digits, so a match could not arise by chance in a digest.
    EXPECT_EQ(module.secret->digest.find("next"), std::string::npos);
    EXPECT_EQ(Configure(module, "pw"), ConfigureOutcome::InvalidPassword);
    EXPECT_EQ(Configure(module, "next"), ConfigureOutcome::Reconfigured);
}

TEST(SimPassword, DrawnSaltsAreTwoSaltCharacters) {
    // The salt is random, so one draw would prove little. Adding a well-formed digest leaves the
    // salt as the part that can make ParseSaltedPassword() fail.
    for (int i = 0; i < 50; ++i) {
        const std::string salt = fl::sim::DrawSalt();
        ASSERT_EQ(salt.size(), 2u);
        EXPECT_TRUE(fl::sim::ParseSaltedPassword(salt + fl::sim::Md5HexOf("x")).has_value())
            << salt;
    }
}

}  // namespace
