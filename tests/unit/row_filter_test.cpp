#include "core/row_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/module_cells.h"
#include "scan_response_builder.h"

namespace {

using fl::test::Ipv4;

int ByteOrder(std::string_view a, std::string_view b) { return a.compare(b); }

// Two modules, rows in IP order: 10.0.0.2 "IO Node 16", then 192.168.5.40
// "Gateway Pro" with DHCP on and a version.
fl::ModuleTable TwoModules() {
    fl::ModuleTable table(ByteOrder);
    table.AddModuleAnswer(fl::test::ScanResponseBuilder()
                              .Mac(fl::test::ModuleMac(0x5E))
                              .Ip(Ipv4(192, 168, 5, 40))
                              .Sn(Ipv4(255, 255, 255, 0))
                              .Dhcp(1)
                              .Version(1, 5, 3)
                              .FbType("Gateway Pro")
                              .Build());
    table.AddModuleAnswer(fl::test::ModuleAnswer(0xA1, Ipv4(10, 0, 0, 2), "IO Node 16"));
    return table;
}

TEST(RowFilter, KeepsTheRowsWithACellHoldingTheTextInAnyCase) {
    const fl::ModuleTable table = TwoModules();
    ASSERT_EQ(table.RowText(0, fl::kColumnIp), "10.0.0.2");
    struct Case {
        const char* text;
        bool first;   // 10.0.0.2
        bool second;  // 192.168.5.40
    };
    const std::vector<Case> cases = {
        {"", true, true},                 // no filter
        {"10.0", true, false},            // part of an address
        {"192.168.5.40", false, true},    // a whole address
        {"gateway", false, true},         // the type, other case
        {"GATEWAY PRO", false, true},     //
        {"node 1", true, false},          // across a blank
        {"4d-5e", false, true},           // the MAC, typed in lower case
        {"02-1A-2B-3C-4D", true, true},   // both MACs
        {"On", false, true},              // DHCP column
        {"N/A", true, true},              // the first's every field, the second's gateway
        {"1.05.3", false, true},          // version
        {"255.255.255.0", false, true},   // subnet mask
        {"10.0.0.2 ", false, false},      // no cell holds the blank after it
        {"Gateway Pro16", false, false},  // not across cells
        {"x", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fl::RowContains(table, 0, c.text), c.first) << '"' << c.text << '"';
        EXPECT_EQ(fl::RowContains(table, 1, c.text), c.second) << '"' << c.text << '"';
    }
}

// Shown or not, the host name and DNS columns are looked in; the password
// flag, the seed and the time last heard are not what anyone filters by.
TEST(RowFilter, LooksInTheHostNameAndDnsColumnsButNotInTheOthersAdded) {
    fl::ModuleTable table(ByteOrder);
    table.AddModuleAnswer(fl::test::ScanResponseBuilder()
                              .Mac(fl::test::ModuleMac(0x5E))
                              .Ip(Ipv4(10, 0, 0, 2))
                              .Hn("Station-7")
                              .Dns1(Ipv4(172, 16, 9, 1))
                              .Dns2(Ipv4(172, 16, 9, 2))
                              .Pswd(1)
                              .Seed("Zq")
                              .Build());
    ASSERT_EQ(table.RowText(0, fl::kColumnPassword), "Set");
    struct Case {
        const char* text;
        bool kept;
    };
    const Case cases[] = {
        {"station-", true},   {"STATION-7", true}, {"172.16.9.1", true}, {"9.2", true},
        {"set", false},       {"zq", false},       {":", false},  // Last seen reads HH:MM:SS
        {"station-8", false},
    };
    for (const Case& c : cases) EXPECT_EQ(fl::RowContains(table, 0, c.text), c.kept) << c.text;
}

TEST(RowFilter, ComparesBytesOutsideAsciiExactlyAndNoRowOutsideTheTableHoldsText) {
    fl::ModuleTable table(ByteOrder);
    table.AddModuleAnswer(fl::test::ModuleAnswer(1, Ipv4(10, 0, 0, 1),
                                                 "Pr\xC3\xBC"
                                                 "fger\xC3\xA4t"));
    EXPECT_TRUE(fl::RowContains(table, 0,
                                "pr\xC3\xBC"
                                "f"));
    EXPECT_FALSE(fl::RowContains(table, 0,
                                 "PR\xC3\x9C"
                                 "F"));  // no folding outside ASCII
    EXPECT_FALSE(fl::RowContains(table, 1, "10"));
}

TEST(RowFilter, CountTextSaysHowManyOfHowMany) {
    EXPECT_EQ(fl::FilterCountText(3, 120).English(), "3 of 120 modules");
    EXPECT_EQ(fl::FilterCountText(0, 0).English(), "0 of 0 modules");
    EXPECT_EQ(fl::FilterCountText(10000, 10000).English(), "10000 of 10000 modules");
}

}  // namespace
