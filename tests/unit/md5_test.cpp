/*
 * Checks Md5Hex in three ways: against published digests, for the shape of its text, and against
 * the system's md5sum on random bytes. HexOf turns the fixed-size result into a string for
 * comparing, and Md5sumOf gets the second opinion from a child process.
 */
#include "crypto/md5.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "child_process.h"

namespace {

// The array returned by Md5Hex is a temporary that lives until the string has copied it up to its
// closing zero.
std::string HexOf(std::string_view bytes) { return std::string(fl::Md5Hex(bytes).data()); }

TEST(Md5Hex, MatchesTheTestSuiteOfTheMd5Definition) {
    struct Case {
        const char* input;
        const char* digest;
    };
    // The last two inputs, 62 and 80 bytes long, need a second 64-byte block.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"1234567890123456789012345678901234567890"
         "1234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) EXPECT_EQ(HexOf(c.input), c.digest) << '"' << c.input << '"';
}

TEST(Md5Hex, IsThirtyTwoLowerCaseDigitsClosedWithZero) {
    const fl::Md5HexText hex = fl::Md5Hex("Fendal");
    EXPECT_EQ(hex[32], '\0');
    for (int i = 0; i < 32; ++i) {
        const char c = hex[static_cast<std::size_t>(i)];
        EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << i << ": " << c;
    }
}

// The explicit length 3 is needed because the input starts with a zero byte. The literal is split
// because 'a' is a hex digit and would be read as part of the \xff escape.
TEST(Md5Hex, HashesEmbeddedZeroBytesAndHighBytes) {
    // What the md5sum tool gives for the bytes 00 FF 61.
    EXPECT_EQ(HexOf(std::string_view("\0\xff"
                                     "a",
                                     3)),
              "1687359964b1f18e7f019eee9d5f5465");
}

// md5sum run with an argument vector (no shell), the input on its stdin.
std::string Md5sumOf(const std::string& input) {
    const fl::test::RunResult run = fl::test::RunWithInput({"/usr/bin/md5sum"}, input);
    // The message takes the digest's place, so the comparison fails and shows the reason.
    if (run.exit_code != 0) return "md5sum failed: " + run.error_text;
    // md5sum prints the file name after the 32 digits.
    return run.out.substr(0, 32);
}

// Padding adds at least 9 bytes, a marker and the 8-byte length: 55 bytes still fit in one block,
// 56 need a second. 119 and 120 are the same edge one block later.
TEST(Md5Hex, AgreesWithMd5sumOnRandomInputs) {
    if (access("/usr/bin/md5sum", X_OK) != 0) GTEST_SKIP() << "/usr/bin/md5sum not installed";
    // Differs on each run and is printed on failure, so that a failing input can be produced
    // again.
    const std::uint32_t seed = std::random_device{}();
    std::mt19937 random(seed);
    // Lengths around the block and padding boundaries, then random ones.
    std::vector<std::size_t> lengths = {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 161};
    for (int i = 0; i < 20; ++i) lengths.push_back(random() % 5000);
    for (const std::size_t length : lengths) {
        std::string input(length, '\0');
        for (char& c : input) c = static_cast<char>(random() & 0xFF);
        EXPECT_EQ(HexOf(input), Md5sumOf(input)) << "length " << length << ", seed " << seed;
    }
}

}  // namespace
