// Plans for many modules: reading the CSV file (a table of accepted and
// refused texts), the rows that give one address twice, and when a module
// already holds every value a row asks for.
#include "core/configure_plan.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/module_cells.h"
#include "core/setting_changes.h"
#include "scan_response_builder.h"

namespace {

using fl::test::Ipv4;

// Members left out at the end of a case become empty optionals, meaning that the row asks for no
// change there. A case therefore lists values only up to the last column it sets, in the order
// declared here.
struct GoodPlan {
    // Becomes part of the test's name through the generator below, so it has to be unique within
    // the suite and made of letters and digits, without spaces.
    const char* name;
    const char* text;
    std::size_t rows;
    // The first row as read.
    const char* mac;
    // Counted from 1 over all lines of the text, heading and blank lines included. The case with a
    // blank line after its heading expects 3 for its first row.
    std::size_t line;
    std::optional<std::uint32_t> ip, mask, gateway, dns1, dns2;
    std::optional<std::string> hostname;
    std::optional<bool> dhcp;
};

class PlansRead : public ::testing::TestWithParam<GoodPlan> {};

TEST_P(PlansRead, AsTheirCellsSay) {
    const GoodPlan& c = GetParam();
    std::string error;
    // A plan without rows is still a success, so the result says whether the text was accepted and
    // the error text only says why not.
    const auto rows = fl::ParsePlan(c.text, error);
    ASSERT_TRUE(rows) << error;
    ASSERT_EQ(rows->size(), c.rows);
    // front() on an empty vector is undefined, so a plan of no modules ends here. Its remaining
    // expectations are placeholders.
    if (c.rows == 0) return;
    const fl::PlanRow& row = rows->front();
    EXPECT_EQ(fl::FormatMac(row.mac), c.mac);
    EXPECT_EQ(row.line, c.line);
    // From here on optionals are compared, so a cell left empty has to give no value at all; a 0
    // or an empty text would fail.
    EXPECT_EQ(row.changes.ip, c.ip);
    EXPECT_EQ(row.changes.mask, c.mask);
    EXPECT_EQ(row.changes.gateway, c.gateway);
    EXPECT_EQ(row.changes.dns1, c.dns1);
    EXPECT_EQ(row.changes.dns2, c.dns2);
    EXPECT_EQ(row.changes.hostname, c.hostname);
    EXPECT_EQ(row.changes.dhcp, c.dhcp);
}

// Headings match in any case and order, spaces around cells are dropped, and so is the carriage
// return of a CRLF line end. A quoted empty cell means "keep" just like a bare one, so a plan
// can't use it to ask for an empty host name.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlansRead,
    ::testing::Values(
        GoodPlan{"EveryColumn",
                 "mac,ip,mask,gateway,dns1,dns2,hostname,dhcp\n"
                 "02-1a-2b-3c-4d-01,10.1.0.50,255.255.255.0,10.1.0.1,10.1.0.2,10.1.0.3,plc-1,off\n",
                 1, "02-1A-2B-3C-4D-01", 2, Ipv4(10, 1, 0, 50), Ipv4(255, 255, 255, 0),
                 Ipv4(10, 1, 0, 1), Ipv4(10, 1, 0, 2), Ipv4(10, 1, 0, 3), "plc-1", false},
        GoodPlan{"EmptyCellsKeepTheModulesValues",
                 "mac,ip,mask,gateway,dns1,dns2,hostname,dhcp\n02:1A:2B:3C:4D:02,,,,,,,on\n", 1,
                 "02-1A-2B-3C-4D-02", 2, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                 std::nullopt, std::nullopt, true},
        GoodPlan{"ColumnsInAnyOrderAndSomeLeftOut", "IP , MAC\r\n10.1.0.7 , 02-1A-2B-3C-4D-03\r\n",
                 1, "02-1A-2B-3C-4D-03", 2, Ipv4(10, 1, 0, 7)},
        GoodPlan{"QuotedCellsAndABlankLineAndAByteOrderMark",
                 "\xEF\xBB\xBFmac,hostname,dhcp\n\n\"02-1A-2B-3C-4D-04\",\"a_b\",\"OFF\"\n", 1,
                 "02-1A-2B-3C-4D-04", 3, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                 std::nullopt, "a_b", false},
        GoodPlan{"AQuotedEmptyCellKeepsTheValueToo", "mac,hostname\n02-1A-2B-3C-4D-05,\"\"\n", 1,
                 "02-1A-2B-3C-4D-05", 2},
        GoodPlan{"OnlyAHeadingIsAPlanOfNoModule", "mac,ip\n", 0, "", 0}),
    [](const ::testing::TestParamInfo<GoodPlan>& param) { return std::string(param.param.name); });

struct BadPlan {
    const char* name;
    const char* text;
    const char* error;  // what the message must say
};

class PlansRefused : public ::testing::TestWithParam<BadPlan> {};

// The message is compared whole, including the line number. That number follows the file and not
// the count of rows, so the user can find the spot in an editor.
TEST_P(PlansRefused, WithTheLineAndTheReason) {
    const BadPlan& c = GetParam();
    std::string error;
    EXPECT_FALSE(fl::ParsePlan(c.text, error));
    EXPECT_EQ(error, c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlansRefused,
    ::testing::Values(
        BadPlan{"Empty", "\n \n",
                "the plan is empty: it needs a heading line such as mac,ip,mask,gateway"},
        BadPlan{"UnknownColumn", "mac,gatway\n02-1A-2B-3C-4D-01,10.1.0.1\n",
                "line 1: the heading names an unknown column 'gatway' (columns: mac, ip, mask, "
                "gateway, dns1, dns2, hostname, dhcp)"},
        BadPlan{"ColumnTwice", "mac,ip,IP\n", "line 1: the heading names the column 'ip' twice"},
        BadPlan{"NoMacColumn", "ip,mask\n10.1.0.5,255.255.255.0\n",
                "line 1: the heading has no column mac"},
        BadPlan{"TooFewCells", "mac,ip,mask\n02-1A-2B-3C-4D-01,10.1.0.5\n",
                "line 2: has 2 cells, the heading 3"},
        BadPlan{"TooManyCells", "mac,ip\n02-1A-2B-3C-4D-01,10.1.0.5,x\n",
                "line 2: has 3 cells, the heading 2"},
        BadPlan{"NoMac", "mac,ip\n,10.1.0.5\n", "line 2: names no module (the mac cell is empty)"},
        BadPlan{"BadMac", "mac,ip\n02-1A-2B-3C-4D,10.1.0.5\n",
                "line 2: mac '02-1A-2B-3C-4D' is not a MAC address like 02-1A-2B-3C-4D-5E"},
        BadPlan{"BadAddress", "mac,gateway\n02-1A-2B-3C-4D-01,10.1.0.256\n",
                "line 2: gateway '10.1.0.256' is not an IPv4 address like 192.168.0.20"},
        BadPlan{"AddressEndingIn255", "mac,ip\n02-1A-2B-3C-4D-01,10.1.0.255\n",
                "line 2: ip 10.1.0.255: the last number of an IP address can't be 255"},
        BadPlan{"BadHostName", "mac,hostname\n02-1A-2B-3C-4D-01,plc 1\n",
                "line 2: hostname 'plc 1' is not up to 127 of a-z, A-Z, 0-9, _ and -"},
        BadPlan{"BadDhcp", "mac,dhcp\n02-1A-2B-3C-4D-01,yes\n",
                "line 2: dhcp takes on or off, not 'yes'"},
        BadPlan{"QuoteNotClosed", "mac,hostname\n02-1A-2B-3C-4D-01,\"plc\n",
                "line 2: a quoted cell is not closed where it ends"},
        BadPlan{"TextAfterAQuote", "mac,hostname\n02-1A-2B-3C-4D-01,\"plc\"x\n",
                "line 2: a quoted cell is not closed where it ends"},
        BadPlan{"SameModuleTwice",
                "mac,ip\n02-1A-2B-3C-4D-01,10.1.0.5\n\n02:1a:2b:3c:4d:01,10.1.0.6\n",
                "line 4: 02-1A-2B-3C-4D-01 is planned in line 2 already"}),
    [](const ::testing::TestParamInfo<BadPlan>& param) { return std::string(param.param.name); });

TEST(PlanRows, GivingOneAddressNameEachOther) {
    std::string error;
    const auto rows = fl::ParsePlan(
        "mac,ip\n"
        "02-1A-2B-3C-4D-01,10.1.0.5\n"
        "02-1A-2B-3C-4D-02,10.1.0.6\n"
        "02-1A-2B-3C-4D-03,10.1.0.5\n"
        "02-1A-2B-3C-4D-04,\n"
        "02-1A-2B-3C-4D-05,\n"
        "02-1A-2B-3C-4D-06,10.1.0.5\n",
        error);
    ASSERT_TRUE(rows) << error;
    const auto same = fl::RowsGivingSameAddress(*rows);
    // The result has one entry for each row, in the same order, also for rows that share nothing.
    // The indexes below depend on this.
    ASSERT_EQ(same.size(), 6u);
    EXPECT_EQ(same[0].lines, (std::vector<std::size_t>{4, 7}));
    EXPECT_EQ(same[0].count, 2u);
    EXPECT_TRUE(same[1].empty());
    EXPECT_TRUE(same[1].lines.empty());
    EXPECT_EQ(same[2].lines, (std::vector<std::size_t>{2, 7}));
    // Two rows keeping their modules' addresses give none twice.
    EXPECT_TRUE(same[3].empty());
    EXPECT_TRUE(same[4].empty());
    EXPECT_EQ(same[5].lines, (std::vector<std::size_t>{2, 4}));
    EXPECT_EQ(same[5].count, 2u);
}

// Many rows giving one address: each still finds every other counted, the
// first few named, so what a row holds stays bounded however many there are.
TEST(PlanRows, GivingOneAddressManyTimesNameTheFirstFewAndCountAll) {
    // Far more rows than are named for each, so that the full count and the short list of lines
    // can be told apart.
    constexpr std::size_t kRows = 1000;
    std::string text = "mac,ip\n";
    for (std::size_t i = 0; i < kRows; ++i) {
        char line[64];
        // Spreads the row number over the last two bytes to keep every MAC different, as a
        // repeated module would make the whole plan fail. Row 999 is 0x3E7 and ends in 03-E7. A
        // line has 27 characters, well within the buffer.
        std::snprintf(line, sizeof line, "02-1A-2B-3C-%02zX-%02zX,10.1.0.5\n", i >> 8, i & 0xFF);
        text += line;
    }
    // A row with an address of its own, to show that it stays out of the group. Its MAC can't
    // clash, as the loop gets no further than 03-E7.
    text += "02-1A-2B-3C-FF-FF,10.1.0.6\n";
    std::string error;
    const auto rows = fl::ParsePlan(text, error);
    ASSERT_TRUE(rows) << error;
    const auto same = fl::RowsGivingSameAddress(*rows);
    ASSERT_EQ(same.size(), kRows + 1);
    // Rows start in line 2, after the heading.
    EXPECT_EQ(same[0].lines, (std::vector<std::size_t>{3, 4, 5, 6}));
    EXPECT_EQ(same[2].lines, (std::vector<std::size_t>{2, 3, 5, 6}));
    EXPECT_EQ(same[kRows - 1].lines, (std::vector<std::size_t>{2, 3, 4, 5}));
    for (std::size_t i = 0; i < kRows; ++i) {
        // ASSERT stops at the first wrong row, where EXPECT could print a thousand failures. The
        // count excludes the row itself, hence 999.
        ASSERT_EQ(same[i].count, kRows - 1) << "row " << i;
        ASSERT_EQ(same[i].lines.size(), fl::kNamedSameAddressRows) << "row " << i;
    }
    EXPECT_TRUE(same[kRows].empty());
}

// A module at 10.1.0.20/24, gateway 10.1.0.1, DNS 10.1.0.2 and 10.1.0.3,
// host name plc-1, DHCP off.
ScanResponse Module() {
    // The common starting point of the tests below. Each value is reported, so a setting that
    // counts as not held differs in value and is not merely absent.
    return fl::test::ScanResponseBuilder()
        .Mac(fl::test::ModuleMac(1))
        .Ip(Ipv4(10, 1, 0, 20))
        .Sn(Ipv4(255, 255, 255, 0))
        .Gw(Ipv4(10, 1, 0, 1))
        .Dns1(Ipv4(10, 1, 0, 2))
        .Dns2(Ipv4(10, 1, 0, 3))
        .Hn("plc-1")
        .Dhcp(0)
        .Build();
}

struct HoldCase {
    const char* name;
    // Only the members set are asked for; an empty one places no demand on the module.
    fl::SettingChanges changes;
    bool holds;
};

TEST(SettingChanges, HeldOnlyWhenTheModuleReportsEveryValueAskedFor) {
    // The refused cases each change a single setting, so a comparison that was forgotten for one
    // field shows up under that field's name. Asking for nothing counts as held, since no value
    // can differ. Host names are compared with their case, so "PLC-1" is not "plc-1".
    const std::vector<HoldCase> cases = {
        {"nothing asked", {}, true},
        {"every value as it is",
         {Ipv4(10, 1, 0, 20), Ipv4(255, 255, 255, 0), Ipv4(10, 1, 0, 1), Ipv4(10, 1, 0, 2),
          Ipv4(10, 1, 0, 3), "plc-1", false},
         true},
        {"another address", {.ip = Ipv4(10, 1, 0, 21)}, false},
        {"another mask", {.mask = Ipv4(255, 255, 0, 0)}, false},
        {"another gateway", {.gateway = Ipv4(10, 1, 0, 254)}, false},
        {"another first DNS", {.dns1 = Ipv4(10, 1, 0, 9)}, false},
        {"another second DNS", {.dns2 = Ipv4(10, 1, 0, 9)}, false},
        {"another host name", {.hostname = "plc-2"}, false},
        {"host name differing in case", {.hostname = "PLC-1"}, false},
        {"DHCP on", {.dhcp = true}, false},
    };
    for (const HoldCase& c : cases) {
        EXPECT_EQ(fl::HoldsEverySetting(Module(), c.changes), c.holds) << c.name;
    }
}

TEST(SettingChanges, AValueTheModuleDidNotReportIsNotHeld) {
    // Only the MAC is set, so every setting a plan could ask for is unreported.
    const ScanResponse silent = fl::test::ScanResponseBuilder().Mac(fl::test::ModuleMac(2)).Build();
    EXPECT_TRUE(fl::HoldsEverySetting(silent, {}));
    // Zero, an empty text and "off" are the values most easily confused with a missing one. They
    // still count as not held, because the module never said that it has them.
    EXPECT_FALSE(fl::HoldsEverySetting(silent, {.ip = 0}));
    EXPECT_FALSE(fl::HoldsEverySetting(silent, {.hostname = ""}));
    EXPECT_FALSE(fl::HoldsEverySetting(silent, {.dhcp = false}));
}

TEST(SettingChanges, AreTypedOverTheModulesValues) {
    // Sets three of the seven settings, so the result has to mix both sources: address, host name
    // and DHCP from the changes, mask, gateway and both DNS servers from the module.
    const fl::ConfigureDialogValues values = fl::ApplySettingChanges(
        Module(), {.ip = Ipv4(10, 1, 0, 99), .hostname = "io_7", .dhcp = true});
    EXPECT_EQ(values.ipAddress, Ipv4(10, 1, 0, 99));
    EXPECT_EQ(values.subnetMask, Ipv4(255, 255, 255, 0));
    EXPECT_EQ(values.gateway, Ipv4(10, 1, 0, 1));
    EXPECT_EQ(values.primaryDns, Ipv4(10, 1, 0, 2));
    EXPECT_EQ(values.secondaryDns, Ipv4(10, 1, 0, 3));
    // Compares the characters; EXPECT_EQ on C strings would compare pointers.
    EXPECT_STREQ(values.hostnameText, "io_7");
    // The choice runs opposite to the flag: DHCP on is 0, and off is 1, as the unchanged module
    // shows below. Passing the bool straight through would swap them.
    EXPECT_EQ(values.dhcpChoice, 0);
    // With no changes the module's own values come back, so applying an empty set is harmless to
    // what was there.
    const fl::ConfigureDialogValues kept = fl::ApplySettingChanges(Module(), {});
    EXPECT_EQ(kept.ipAddress, Ipv4(10, 1, 0, 20));
    EXPECT_STREQ(kept.hostnameText, "plc-1");
    EXPECT_EQ(kept.dhcpChoice, 1);
}

}  // namespace
