/*
 * Checks the path from a MAC address written as text to the scan record that carries it. The first
 * test pins which texts turn into six bytes, and the last runs such texts through a lookup over a
 * vector of records. The one between them fixes where a fixed-size text field ends when read as a
 * string.
 */
#include "core/record_lookup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/field_text.h"
#include "scan_response_builder.h"

namespace {

// The host name's first byte marks which record a lookup found.
ScanResponse Module(std::uint8_t last, std::uint8_t hnMark) {
    ScanResponse r = fl::test::ScanResponseBuilder().Mac(fl::test::ModuleMac(last)).Build();
    r.hn[0] = static_cast<char>(hnMark);
    return r;
}

TEST(ReadMacTextLenient, ReadsSixHexNumbersAndKeepsTheirLowBits) {
    struct Case {
        const char* text;
        bool readable;
        MacAddress mac;
    };
    // 102 is read as 0x102, of which the low eight bits, 0x02, stay. Five groups, or colons
    // instead of dashes, make the text unreadable.
    const Case cases[] = {
        {"02-1A-2B-3C-4D-5E", true, {{0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}}},
        {"02-1a-2b-3c-4d-5e", true, {{0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}}},
        {"102-1A-2B-3C-4D-5E", true, {{0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}}},
        {"", false, {}},
        {"N/A", false, {}},
        {"02-1A-2B-3C-4D", false, {}},
        {"02:1A:2B:3C:4D:5E", false, {}},
    };
    for (const Case& c : cases) {
        const std::optional<MacAddress> mac = fl::ReadMacTextLenient(c.text);
        ASSERT_EQ(mac.has_value(), c.readable) << c.text;
        if (mac) {
            EXPECT_EQ(std::memcmp(mac->bytes, c.mac.bytes, 6), 0) << c.text;
        }
    }
}

TEST(FieldText, EndsAtTheFirstZeroAndNeverPassesTheLastTextByte) {
    ScanResponse r = fl::test::PresetRecord();
    // Eleven bytes are the ten of the literal plus its closing zero, so "rest" really lies behind
    // the first zero.
    std::memcpy(r.hn, "line3\0rest", 11);
    EXPECT_EQ(fl::FieldText(r.hn), "line3");
    r.hn[0] = '\0';
    EXPECT_EQ(fl::FieldText(r.hn), "");
    // Filled to the end without a zero: the last byte is the terminator's place.
    std::memset(r.seed, 'x', sizeof r.seed);
    EXPECT_EQ(fl::FieldText(r.seed), std::string(VEMO_TEXT_FIELD_SIZE - 1, 'x'));
}

TEST(FindRecordForMacText, GivesACopyOfTheFirstRecordWithThatMac) {
    // Two records share the address ending in 5E, so the mark 'b' shows that the earlier one wins.
    const std::vector<ScanResponse> records = {Module(0x01, 'a'), Module(0x5E, 'b'),
                                               Module(0x5E, 'c')};
    const std::optional<ScanResponse> found =
        fl::FindRecordForMacText(records, "02-1A-2B-3C-4D-5E");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->hn[0], 'b');
    EXPECT_EQ(found->mac.bytes[5], 0x5E);

    EXPECT_FALSE(fl::FindRecordForMacText(records, "02-1A-2B-3C-4D-77").has_value());
    EXPECT_FALSE(fl::FindRecordForMacText(records, "").has_value());
    EXPECT_FALSE(fl::FindRecordForMacText({}, "02-1A-2B-3C-4D-5E").has_value());
}

}  // namespace
