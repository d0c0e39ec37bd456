/*
 * Checks three functions on dotted number texts: a strict test of form, a lenient conversion to a
 * 32-bit value, and a comparison built on such values. Form and value are judged separately, so a
 * text can pass one and mean nothing to the other.
 */
#include "core/dotted_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(DottedNumber, TellsDottedNumbersFromOtherTexts) {
    struct Case {
        const char* text;
        bool dotted;
    };
    // Only digits and exactly three dots count: empty parts pass, as in "...", and so does 256,
    // since no range is checked.
    const Case cases[] = {
        {"1.2.3.4", true},    {"192.168.000.001", true},
        {"...", true},        {"1.2.3.256", true},
        {"", false},          {"1.2.3", false},
        {"1.2.3.4.5", false}, {"1.05.3", false},
        {"N/A", false},       {"02-1A-2B-3C-4D-5E", false},
        {" 1.2.3.4", false},  {"1.2.3.4 ", false},
        {"-1.2.3.4", false},  {"1.2.3.x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fl::IsDottedNumber(c.text), c.dotted) << '"' << c.text << '"';
}

TEST(DottedNumber, ReadsLikeFormattedInputAndKeepsTheLowEightBits) {
    struct Case {
        const char* text;
        std::uint32_t value;
    };
    // Each number keeps its low eight bits, so 257 (0x101) becomes 1. A reading that stops before
    // the fourth number gives 0 as a whole, not a partial value.
    const Case cases[] = {
        {"1.2.3.4", 0x01020304u},
        {"192.168.0.1", 0xC0A80001u},
        {"1.2.3.256", 0x01020300u},
        {"1.2.3.257", 0x01020301u},
        {"255.255.255.255", 0xFFFFFFFFu},
        {" 1. 2.+3.4", 0x01020304u},  // blanks and a sign before a number
        {"-1.0.0.0", 0xFF000000u},    // -1 has all low bits set
        {"1.2.3.4abc", 0x01020304u},  // anything after the fourth number
        {"1.2.3", 0u},
        {"...", 0u},
        {"1 .2.3.4", 0u},  // a blank before "." ends the reading
        {"N/A", 0u},
        {"", 0u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fl::DottedNumberValue(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(DottedNumber, ComparesByValueWithTheFirstNumberMostSignificant) {
    EXPECT_EQ(fl::CompareDottedNumbers("10.0.0.2", "10.0.0.10"), -1);
    EXPECT_EQ(fl::CompareDottedNumbers("10.0.0.10", "192.168.0.1"), -1);
    EXPECT_EQ(fl::CompareDottedNumbers("127.0.0.1", "192.168.0.1"), -1);
    EXPECT_EQ(fl::CompareDottedNumbers("192.168.0.1", "10.0.0.2"), 1);
    EXPECT_EQ(fl::CompareDottedNumbers("1.2.3.256", "1.2.3.0"), 0);
    EXPECT_EQ(fl::CompareDottedNumbers("200.0.0.0", "100.0.0.0"), 1);  // unsigned, not signed
    // An unreadable text has the value 0 and so ties with 0.0.0.0.
    EXPECT_EQ(fl::CompareDottedNumbers("N/A", "0.0.0.0"), 0);
}

}  // namespace
