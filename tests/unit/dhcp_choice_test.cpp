// The DHCP choice between the dialog's radio index and the bytes of the
// record and the request.
#include "core/dhcp_choice.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "scan_response_builder.h"

namespace {

using fl::DhcpChoice;

TEST(DhcpChoice, RadioIndexGoesBothWays) {
    struct Case {
        int index;
        DhcpChoice choice;
        int indexBack;
    };
    const Case cases[] = {
        {0, DhcpChoice::On, 0},       {1, DhcpChoice::Off, 1},       {-1, DhcpChoice::Neither, -1},
        {2, DhcpChoice::Neither, -1}, {-7, DhcpChoice::Neither, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(fl::DhcpChoiceFromRadioIndex(c.index), c.choice);
        EXPECT_EQ(fl::RadioIndexOf(c.choice), c.indexBack);
    }
}

TEST(DhcpChoice, RecordAndRequestBytes) {
    struct Case {
        std::uint8_t valid;
        std::uint8_t dhcp;
        DhcpChoice choice;
        std::uint8_t requestByte;
    };
    const Case cases[] = {
        {1, 1, DhcpChoice::On, 1},         {1, 0, DhcpChoice::Off, 0},
        {1, 7, DhcpChoice::On, 1},          // any value but 0 is on
        {0, 1, DhcpChoice::Neither, 0},     // not reported: sent as off
        {0, 0xFF, DhcpChoice::Neither, 0},  // the preset of an absent key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "valid " << int{c.valid} << ", dhcp " << int{c.dhcp});
        ScanResponse record = fl::test::ScanResponseBuilder().Build();
        record.dhcp_valid = c.valid;
        record.dhcp = c.dhcp;
        EXPECT_EQ(fl::DhcpChoiceOfRecord(record), c.choice);
        EXPECT_EQ(fl::RequestDhcpByte(c.choice), c.requestByte);
    }
    EXPECT_EQ(fl::DhcpChoiceOf(true), DhcpChoice::On);
    EXPECT_EQ(fl::DhcpChoiceOf(false), DhcpChoice::Off);
}

}  // namespace
