// The one description of a module's fields, and what is read from it: the
// columns' spec and cells, the stored column layout, the module's name.
#include "core/module_fields.h"

#include <gtest/gtest.h>

#include <ctime>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/column_layout.h"
#include "core/module_cells.h"
#include "core/module_export.h"
#include "core/module_name.h"
#include "core/module_table.h"
#include "core/strings.h"
#include "scan_response_builder.h"

namespace {

using fl::test::Ipv4;

// The text comparison handed to ModuleTable: negative, zero or positive as with compare, with no
// folding of case and no locale.
int ByteOrder(std::string_view a, std::string_view b) { return a.compare(b); }

TEST(ModuleFields, TheDefaultColumnsAreTheToolsSevenAndEveryKeyNamesOneField) {
    // The first kDefaultColumnCount columns must spell exactly the fixed text, so a new column has
    // to be added after them and not in between.
    EXPECT_EQ(fl::ColumnSpec(fl::kDefaultColumnCount), fl::text::kModuleColumns);
    EXPECT_EQ(fl::ColumnSpec(),
              std::string(fl::text::kModuleColumns) +
                  ";Host name,120;DNS 1,90;DNS 2,90;Password,60;Seed,120;Last seen,70");
    std::set<std::string> keys;
    for (const fl::ModuleField& field : fl::ModuleFields()) {
        EXPECT_TRUE(keys.insert(field.key).second) << field.key << " twice";
    }
    // A column's number is also its field's index, so the fields with a column must come first in
    // the table. Looking up the key must lead back to the same number.
    for (int column = 0; column < fl::kModuleColumnCount; ++column) {
        ASSERT_NE(fl::FieldOf(column).heading, nullptr) << column;
        EXPECT_EQ(fl::ColumnForKey(fl::FieldOf(column).key), column);
    }
    // The protocol is a field with a key but a null heading. ColumnForKey therefore finds nothing
    // for it, just as for an unknown key; keys must also match in case, so "IP" is not "ip".
    EXPECT_EQ(fl::FieldOf(fl::kFieldProtocol).heading, nullptr) << "no column";
    EXPECT_FALSE(fl::ColumnForKey("protocol"));
    EXPECT_FALSE(fl::ColumnForKey("IP"));
    EXPECT_FALSE(fl::ColumnForKey(""));
}

TEST(ModuleFields, EveryExportedFieldIsWrittenOnceAndNoOtherIs) {
    // A multiset, so that a field listed twice in ExportOrder counts 2 and fails; a plain set
    // would hide the repeat.
    std::multiset<int> written(fl::ExportOrder().begin(), fl::ExportOrder().end());
    for (int field = 0; field < fl::kModuleFieldCount; ++field) {
        EXPECT_EQ(written.count(field), fl::FieldOf(field).exported ? 1u : 0u)
            << fl::FieldOf(field).key;
    }
    // The order is checked too, since it is also the order of the CSV header and of the JSON keys.
    std::vector<std::string> keys;
    for (const int field : fl::ExportOrder()) keys.emplace_back(fl::FieldOf(field).key);
    EXPECT_EQ(keys, (std::vector<std::string>{"mac", "ip", "sn", "gw", "dhcp", "version", "type",
                                              "hostname", "dns1", "dns2", "password_set",
                                              "protocol", "seed"}));
}

TEST(ModuleFields, TheAddedColumnsShowTheirFieldsOrNotAvailable) {
    const ScanResponse full = fl::test::ScanResponseBuilder()
                                  .Mac(fl::test::ModuleMac(0x5E))
                                  .Hn("station-7")
                                  .Dns1(Ipv4(192, 168, 1, 1))
                                  .Dns2(Ipv4(8, 8, 4, 4))
                                  .Pswd(1)
                                  .Seed("Xy7Q")
                                  .Build();
    const ScanResponse none = fl::test::ScanResponseBuilder().Mac(fl::test::ModuleMac(1)).Build();
    // A password flag reported as 0 differs from one not reported: this record must show "None",
    // while the record with only a MAC shows "N/A".
    const ScanResponse noPassword =
        fl::test::ScanResponseBuilder().Mac(fl::test::ModuleMac(2)).Pswd(0).Build();
    struct Case {
        int column;
        const char* full;
        const char* none;
    };
    const Case cases[] = {
        {fl::kColumnHostName, "station-7", "N/A"},
        {fl::kColumnDns1, "192.168.1.1", "N/A"},
        {fl::kColumnDns2, "8.8.4.4", "N/A"},
        {fl::kColumnPassword, "Set", "N/A"},
        {fl::kColumnSeed, "Xy7Q", "N/A"},
        // The answer has no time: the table fills it in.
        {fl::kColumnLastSeen, "", ""},
    };
    const fl::RowCells fullCells = fl::ModuleCellTexts(full);
    const fl::RowCells noneCells = fl::ModuleCellTexts(none);
    for (const Case& c : cases) {
        const auto at = static_cast<std::size_t>(c.column);
        EXPECT_EQ(fullCells[at], c.full) << fl::FieldOf(c.column).key;
        EXPECT_EQ(noneCells[at], c.none) << fl::FieldOf(c.column).key;
    }
    EXPECT_EQ(fl::ModuleCellTexts(noPassword)[fl::kColumnPassword], "None");
}

// A flag byte that is neither 0 nor 1: the cell shows the field, as the
// table always did; the export writes null, as scripts always got.
TEST(ModuleFields, AValidityFlagOtherThanOneIsShownButNotExported) {
    ScanResponse r = fl::test::ScanResponseBuilder()
                         .Mac(fl::test::ModuleMac(0x5E))
                         .Ip(Ipv4(10, 0, 0, 2))
                         .Hn("station-7")
                         .Build();
    // Set after Build so that the address and the name stay in the record and only their flags are
    // unusual.
    r.ip_valid = 2;
    r.hn_valid = 2;
    const fl::RowCells cells = fl::ModuleCellTexts(r);
    EXPECT_EQ(cells[fl::kColumnIp], "10.0.0.2");
    EXPECT_EQ(cells[fl::kColumnHostName], "station-7");
    const std::string json = fl::FormatModuleJson({{r, cells}});
    EXPECT_NE(json.find("\"ip\": null"), std::string::npos) << json;
    EXPECT_NE(json.find("\"hostname\": null"), std::string::npos) << json;
}

TEST(ModuleFields, TheLastSeenCellIsTheTimeTheModuleWasLastHeardKeptAcrossUpdates) {
    std::tm noon{};
    noon.tm_year = 126;
    noon.tm_mon = 11;
    noon.tm_mday = 22;
    noon.tm_hour = 12;
    noon.tm_min = 5;
    noon.tm_sec = 9;
    // Lets mktime work out whether daylight saving applies. As the cell is also in local time, the
    // expected 12:05:09 holds in whatever time zone the test runs.
    noon.tm_isdst = -1;
    const std::time_t heard = std::mktime(&noon);  // local time, as the cell shows it
    fl::ModuleTable table(ByteOrder);
    const ScanResponse answer = fl::test::ModuleAnswer(0x5E, Ipv4(10, 0, 0, 2));
    ASSERT_TRUE(table.AddModuleAnswer(answer, heard));
    EXPECT_EQ(table.RowText(0, fl::kColumnLastSeen), "12:05:09");

    // Heard again within the second: nothing to redraw.
    EXPECT_FALSE(table.MarkHeard(answer.mac, heard));
    // 61 seconds after 12:05:09 is 12:06:10, so the text changes and MarkHeard returns the row to
    // redraw, here 0. That is a valid result and must not be confused with the empty one, which
    // means nothing changed or no such module.
    EXPECT_EQ(table.MarkHeard(answer.mac, heard + 61), std::optional<std::size_t>(0));
    EXPECT_EQ(table.RowText(0, fl::kColumnLastSeen), "12:06:10");
    // A changed answer keeps the time; an unlisted module is not marked.
    ScanResponse moved = answer;
    // Only the address changes. The MAC stays, so UpdateRow finds the same row, and it is given no
    // time, so the cell must keep the one from MarkHeard.
    moved.ip = Ipv4(10, 0, 0, 3);
    ASSERT_TRUE(table.UpdateRow(moved));
    EXPECT_EQ(table.RowText(0, fl::kColumnIp), "10.0.0.3");
    EXPECT_EQ(table.RowText(0, fl::kColumnLastSeen), "12:06:10");
    EXPECT_FALSE(table.MarkHeard(fl::test::ModuleMac(0x01), heard));
}

TEST(ColumnLayout, WhatTheFileHoldsIsReadAsFarAsItNamesColumns) {
    using Widths = std::vector<std::pair<std::string, int>>;
    const std::vector<int> defaults = fl::DefaultColumnLayout().shown;
    // The cases below use these as the fallback, so the test stops here if the default is not the
    // first seven columns in order.
    ASSERT_EQ(defaults, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    struct Case {
        const char* what;
        std::vector<std::string> shown;
        Widths widths;
        int columnCount;
        std::vector<int> expectedShown;
        std::map<int, int> expectedWidths;
    };
    // Keys that name no column are dropped, and if none is left the default is shown. Widths from
    // 1 to 10000 are kept, even for a column not shown, such as mac at 10000 when only ip is; 0,
    // -5 and 10001 are dropped. columnCount limits both: with seven columns hostname and the seed
    // width go, and with three mac lies beyond the end, so the default shrinks to 0, 1, 2.
    const std::vector<Case> cases = {
        {"nothing stored", {}, {}, fl::kModuleColumnCount, defaults, {}},
        {"a choice in its order",
         {"mac", "hostname", "ip"},
         {{"hostname", 180}, {"ip", 95}},
         fl::kModuleColumnCount,
         {fl::kColumnMac, fl::kColumnHostName, fl::kColumnIp},
         {{fl::kColumnHostName, 180}, {fl::kColumnIp, 95}}},
        {"unknown keys and repeats dropped",
         {"ip", "colour", "ip", "IP", "seed"},
         {{"colour", 50}},
         fl::kModuleColumnCount,
         {fl::kColumnIp, fl::kColumnSeed},
         {}},
        {"no known key left: the default",
         {"colour", ""},
         {},
         fl::kModuleColumnCount,
         defaults,
         {}},
        {"a field without a column is none",
         {"protocol"},
         {},
         fl::kModuleColumnCount,
         defaults,
         {}},
        {"widths out of reason dropped",
         {"ip"},
         {{"ip", 0}, {"sn", -5}, {"gw", 10001}, {"mac", 10000}, {"type", 1}},
         fl::kModuleColumnCount,
         {fl::kColumnIp},
         {{fl::kColumnMac, 10000}, {fl::kColumnType, 1}}},
        {"a table of the seven columns",
         {"hostname", "type"},
         {{"seed", 40}},
         fl::kDefaultColumnCount,
         {fl::kColumnType},
         {}},
        {"a table of three, nothing of it stored", {"mac"}, {}, 3, {0, 1, 2}, {}},
    };
    for (const Case& c : cases) {
        const fl::ColumnLayout layout = fl::ReadColumnLayout(c.shown, c.widths, c.columnCount);
        EXPECT_EQ(layout.shown, c.expectedShown) << c.what;
        EXPECT_EQ(layout.widths, c.expectedWidths) << c.what;
    }
    // A layout is stored as keys, not numbers. Writing the keys and reading them back must give an
    // equal layout, in the chosen order and with the last column, which the default leaves out.
    const fl::ColumnLayout chosen{{fl::kColumnMac, fl::kColumnLastSeen, fl::kColumnDhcp}, {}};
    EXPECT_EQ(fl::ShownColumnKeys(chosen), (std::vector<std::string>{"mac", "last_seen", "dhcp"}));
    EXPECT_EQ(fl::ReadColumnLayout(fl::ShownColumnKeys(chosen), {}, fl::kModuleColumnCount),
              chosen);
}

TEST(ModuleName, AModuleIsNamedByItsHostNameAndAddressAsFarAsItReportedThem) {
    // A null hostname leaves the name unreported, while "" reports an empty one. Both must end up
    // as no name, but they take different paths through the record.
    const auto with = [](const char* hostname, bool address) {
        fl::test::ScanResponseBuilder builder;
        builder.Mac(fl::test::ModuleMac(0x5E));
        if (hostname != nullptr) builder.Hn(hostname);
        if (address) builder.Ip(Ipv4(192, 168, 1, 20));
        return builder.Build();
    };
    struct Case {
        const char* hostname;
        bool address;
        const char* name;
    };
    // The address stands in brackets only after a host name; alone it is the whole name. In the
    // last case the bytes E2 80 AE are U+202E, which reverses the text after it, and it is
    // replaced by U+FFFD. Those literals are split because the 7 would otherwise be read as one
    // more hex digit of the escape.
    const Case cases[] = {
        {"station-7", true, "station-7 (192.168.1.20)"},
        {"station-7", false, "station-7"},
        {nullptr, true, "192.168.1.20"},
        {"", true, "192.168.1.20"},  // an empty name is none
        {nullptr, false, ""},
        // A name can't pass for other text: hidden characters are marked.
        {"\xE2\x80\xAE"
         "7-noitats",
         true,
         "\xEF\xBF\xBD"
         "7-noitats (192.168.1.20)"},
    };
    for (const Case& c : cases) {
        const ScanResponse record = with(c.hostname, c.address);
        // "(none)" stands in for a null hostname, because a null char pointer must not be streamed
        // into the message.
        EXPECT_EQ(fl::ModuleName(record), c.name) << (c.hostname ? c.hostname : "(none)");
        // The suffix is the name after a spaced em dash (E2 80 94), or nothing at all when there
        // is no name, so a caller can append it without leaving a dangling dash.
        EXPECT_EQ(fl::ModuleNameSuffix(record),
                  *c.name == '\0' ? std::string() : std::string(" \xE2\x80\x94 ") + c.name);
    }
    // Returns the host name alone, without the address, and is empty both for a name not reported
    // and for one reported as "".
    EXPECT_EQ(fl::ReportedHostName(with("station-7", true)), "station-7");
    EXPECT_FALSE(fl::ReportedHostName(with("", true)));
    EXPECT_FALSE(fl::ReportedHostName(with(nullptr, true)));
}

}  // namespace
