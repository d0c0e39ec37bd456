#include <gtest/gtest.h>

#include "platform/library_binding.h"

namespace {

struct VersionCase {
    const char* text;
    bool found;
    int major;
    int minor;
    int build;
};

class ParseVersionNumbersTest : public testing::TestWithParam<VersionCase> {};

TEST_P(ParseVersionNumbersTest, GivesThreeNumbersOrFails) {
    const VersionCase& c = GetParam();
    int major = -7;
    int minor = -7;
    int build = -7;
    ASSERT_EQ(fl::ParseVersionNumbers(c.text, major, minor, build), c.found) << c.text;
    if (c.found) {
        EXPECT_EQ(major, c.major) << c.text;
        EXPECT_EQ(minor, c.minor) << c.text;
        EXPECT_EQ(build, c.build) << c.text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseVersionNumbersTest,
    testing::Values(VersionCase{"2.1.1.1", true, 2, 1, 1}, VersionCase{"2.1.9.0", true, 2, 1, 9},
                    VersionCase{"2, 1, 1, 1", true, 2, 1, 1}, VersionCase{"2,1,7", true, 2, 1, 7},
                    VersionCase{"2.1", false, 0, 0, 0}, VersionCase{"2,1", false, 0, 0, 0},
                    VersionCase{"", false, 0, 0, 0}, VersionCase{"...", false, 0, 0, 0},
                    // Runs of separators count as one, leading ones are skipped.
                    VersionCase{"..2..1..3", true, 2, 1, 3},
                    VersionCase{",,2,,1,,4", true, 2, 1, 4},
                    // Each part is read like atoi: blanks before, stops at a non-digit.
                    VersionCase{"  2. 1.\t5", true, 2, 1, 5},
                    VersionCase{"2a.1b.3c", true, 2, 1, 3}, VersionCase{"x.y.z", true, 0, 0, 0},
                    VersionCase{"-2.+1.3", true, -2, 1, 3},
                    // The comma split sees only the text up to the end of the first
                    // "."-part, so commas after a "." don't count.
                    VersionCase{"2,1.3,4", false, 0, 0, 0}, VersionCase{"2,1,5.9", true, 2, 1, 5},
                    VersionCase{"99999999999.1.1", true, 2147483647, 1, 1}));

TEST(ParseVersionNumbers, NullTextFails) {
    int major = 0;
    int minor = 0;
    int build = 0;
    EXPECT_FALSE(fl::ParseVersionNumbers(nullptr, major, minor, build));
}

TEST(ParseVersionNumbers, LeavesTheCallersTextUntouched) {
    const char text[] = "2.1.1.1";
    int major = 0;
    int minor = 0;
    int build = 0;
    ASSERT_TRUE(fl::ParseVersionNumbers(text, major, minor, build));
    EXPECT_STREQ(text, "2.1.1.1");
}

}  // namespace
