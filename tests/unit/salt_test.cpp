/*
 * Checks that salt characters come evenly from 62 letters and digits. The mapping from a byte is
 * tested over all 256 values, the random draw by counting many results.
 */
#include "crypto/salt.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

const std::string kAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

TEST(SaltCharacter, IndexesTheAlphabetInItsOrder) {
    for (int i = 0; i < fl::kSaltAlphabetSize; ++i) {
        EXPECT_EQ(fl::SaltCharacterAt(i), kAlphabet[static_cast<std::size_t>(i)]) << i;
    }
}

TEST(SaltCharacter, EveryCharacterStandsForEquallyManyRandomBytes) {
    std::map<char, int> bytesPerCharacter;
    int rejected = 0;
    // An int, since an 8-bit counter would wrap to 0 before reaching 256.
    for (int b = 0; b < 256; ++b) {
        const std::optional<char> c = fl::SaltCharacterFromByte(static_cast<std::uint8_t>(b));
        if (c) {
            ++bytesPerCharacter[*c];
        } else {
            ++rejected;
            EXPECT_GE(b, 248) << "byte " << b << " thrown away";
        }
    }
    // 256 = 4 * 62 + 8, so bytes 248 to 255 are left over. Using them would give some characters
    // more bytes than others.
    EXPECT_EQ(rejected, 8);
    ASSERT_EQ(bytesPerCharacter.size(), 62u);
    for (const auto& [c, count] : bytesPerCharacter) {
        EXPECT_NE(kAlphabet.find(c), std::string::npos) << c;
        EXPECT_EQ(count, 4) << c;
    }
}

TEST(DrawSaltCharacter, DrawsEveryCharacterOfTheSetAndNothingElse) {
    // 12400 draws, which makes 200 expected for each of the 62 characters.
    constexpr int kDraws = 62 * 200;
    std::map<char, int> seen;
    for (int i = 0; i < kDraws; ++i) ++seen[fl::DrawSaltCharacter()];
    ASSERT_EQ(seen.size(), 62u);
    for (const auto& [c, count] : seen) {
        EXPECT_NE(kAlphabet.find(c), std::string::npos) << static_cast<int>(c);
        // Expected 200 per character; below 100 or above 320 has a probability
        // far under 1e-9 for a uniform source.
        EXPECT_GT(count, 100) << c;
        EXPECT_LT(count, 320) << c;
    }
}

}  // namespace
