/*
 * Checks two small input rules against fixed samples: which characters a host name may hold, and
 * which IPv4 numbers are accepted.
 */
#include "core/input_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(IsValidHostname, AcceptsOnlyLettersDigitsUnderscoreAndDash) {
    struct Case {
        // A std::string rather than a char pointer, because one row holds a zero byte that must
        // count as a character and not as the end.
        std::string name;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"line-3_A", true},
        {"abcxyzABCXYZ0189_-", true},
        {"line.3", false},
        {"line 3", false},
        {"caf\xc3\xa9", false},  // a letter with an accent (UTF-8)
        {"caf\xe9", false},      // the same in Latin-1
        {"a;b", false},
        {"a/b", false},
        {"a@b", false},
        {"a`b", false},  // between Z and a in ASCII
        {"a[b", false},
        {"a:b", false},  // just after 9
        {std::string("ab\0cd", 5), false},
        {"tab\there", false},
    };
    for (const Case& c : cases) EXPECT_EQ(fl::IsValidHostname(c.name), c.valid) << c.name;
}

TEST(IsAcceptedIpAddress, RefusesOnlyALastNumberOf255) {
    EXPECT_FALSE(fl::IsAcceptedIpAddress(0xC0A800FFu));  // 192.168.0.255
    EXPECT_FALSE(fl::IsAcceptedIpAddress(0xFFFFFFFFu));
    EXPECT_TRUE(fl::IsAcceptedIpAddress(0xFF010101u));  // 255.1.1.1
    EXPECT_TRUE(fl::IsAcceptedIpAddress(0xC0A800FEu));
    EXPECT_TRUE(fl::IsAcceptedIpAddress(0u));
    EXPECT_TRUE(fl::IsAcceptedIpAddress(0x0000FF00u));
}

}  // namespace
