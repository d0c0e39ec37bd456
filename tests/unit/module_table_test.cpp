/*
 * Checks how scan answers become cell texts and table rows, and how the table treats repeated,
 * changed and surplus answers. Answers enter fl::ModuleTable one by one through AddModuleAnswer,
 * or in batches through HoldRow, ShowHeldRows and PlaceAppendedRows, called in that order; both
 * ways have to end in the same rows. Records keep the order of arrival while rows follow the sort,
 * so a row number is no index into the records. The MAC bytes identify a module. Where fixed
 * strings would cover too little, the expected values come from snprintf or std::stable_sort.
 */
#include "core/module_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/module_cells.h"
#include "scan_response_builder.h"

namespace {

// The table gets its text comparison from the caller. Plain byte order keeps the results
// independent of the locale: "Zeta" comes before "alpha".
int ByteOrder(std::string_view a, std::string_view b) { return a.compare(b); }

// An answer as the library hands it out for a text without any key: every
// byte 0xFF, every validity flag 0.
ScanResponse EmptyAnswer() { return fl::test::ScanResponseBuilder().Build(); }

// The address is a number with its first octet on top: 0x0A000001 is 10.0.0.1.
ScanResponse Answer(std::uint8_t macLast, std::uint32_t ip) {
    return fl::test::ModuleAnswer(macLast, ip);
}

// Copies the texts in row order, so a result taken before a sort can still be compared after it.
std::vector<std::string> Column(const fl::ModuleTable& table, int column) {
    std::vector<std::string> texts;
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
        texts.emplace_back(table.RowText(row, column));
    }
    return texts;
}

TEST(ModuleCells, FormatsEveryColumnAndShowsNotAvailableForFieldsNotRead) {
    ScanResponse r = EmptyAnswer();
    r.ip = 0xC0A8000Au;
    r.ip_valid = 1;
    r.sn = 0xFFFFFF00u;
    r.sn_valid = 1;
    r.dhcp = 0;
    r.dhcp_valid = 1;
    r.version_major = 1;
    r.version_minor = 5;
    r.version_build = 3;
    r.version_valid = 1;
    // The field starts out as 0xFF bytes, so the zero that strcpy writes is what ends the text.
    std::strcpy(r.fb_type, "Gateway Pro");
    r.fb_type_valid = 1;
    r.mac = MacAddress{{0x02, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e}};
    r.mac_valid = 1;

    const fl::RowCells cells = fl::ModuleCellTexts(r);
    EXPECT_EQ(cells[fl::kColumnIp], "192.168.0.10");
    EXPECT_EQ(cells[fl::kColumnSn], "255.255.255.0");
    // gw was never set, so its flag is still 0.
    EXPECT_EQ(cells[fl::kColumnGw], "N/A");
    EXPECT_EQ(cells[fl::kColumnDhcp], "Off");
    // The minor number is padded to two digits, the build number is not.
    EXPECT_EQ(cells[fl::kColumnVersion], "1.05.3");
    EXPECT_EQ(cells[fl::kColumnType], "Gateway Pro");
    EXPECT_EQ(cells[fl::kColumnMac], "02-1A-2B-3C-4D-5E");

    r.dhcp = 1;
    EXPECT_EQ(fl::ModuleCellTexts(r)[fl::kColumnDhcp], "On");
    r.dhcp = 7;  // any value but 1
    EXPECT_EQ(fl::ModuleCellTexts(r)[fl::kColumnDhcp], "Off");
    // Only the flags are cleared and the old values stay in place, so "N/A" has to come from the
    // flag and not from the value.
    r.dhcp_valid = 0;
    r.version_valid = 0;
    r.fb_type_valid = 0;
    r.ip_valid = 0;
    const fl::RowCells absent = fl::ModuleCellTexts(r);
    EXPECT_EQ(absent[fl::kColumnDhcp], "N/A");
    EXPECT_EQ(absent[fl::kColumnVersion], "N/A");
    EXPECT_EQ(absent[fl::kColumnType], "N/A");
    EXPECT_EQ(absent[fl::kColumnIp], "N/A");
}

TEST(ModuleCells, NumbersAtTheirLimits) {
    EXPECT_EQ(fl::FormatAddress(0u), "0.0.0.0");
    EXPECT_EQ(fl::FormatAddress(0xFFFFFFFFu), "255.255.255.255");
    // The highest value of each part: a byte for major and minor, 16 bits for the build.
    EXPECT_EQ(fl::FormatVersion(255, 255, 65535), "255.255.65535");
    EXPECT_EQ(fl::FormatVersion(2, 0, 0), "2.00.0");
    EXPECT_EQ(fl::FormatMac(MacAddress{{0, 0, 0, 0, 0, 0}}), "00-00-00-00-00-00");
}

// The texts are formatted by hand: each as the printf format it has always
// been written with, over values of every width.
TEST(ModuleCells, NumbersAsTheirPrintfFormatsWriteThem) {
    const auto printed = [](const char* format, auto... values) {
        // The longest text written here is a MAC with 17 characters, so nothing is cut off.
        char text[32];
        std::snprintf(text, sizeof text, format, values...);
        return std::string(text);
    };
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 2000; ++i) {
        const auto address = static_cast<std::uint32_t>(random());
        // Returns one octet as unsigned, the type that %u and %02X expect from a variadic call.
        const auto b = [&](int shift) { return static_cast<unsigned>((address >> shift) & 0xFFu); };
        ASSERT_EQ(fl::FormatAddress(address), printed("%u.%u.%u.%u", b(24), b(16), b(8), b(0)));
        const MacAddress mac{{static_cast<std::uint8_t>(b(0)), static_cast<std::uint8_t>(b(8)),
                              static_cast<std::uint8_t>(b(16)), static_cast<std::uint8_t>(b(24)),
                              static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8)}};
        ASSERT_EQ(fl::FormatMac(mac), printed("%02X-%02X-%02X-%02X-%02X-%02X", b(0), b(8), b(16),
                                              b(24), unsigned(i & 0xFF), unsigned(i >> 8)));
        // The build takes the upper 16 bits and major and minor the two lower bytes, so the three
        // parts vary independently.
        const auto build = static_cast<std::uint16_t>(address >> 16);
        ASSERT_EQ(fl::FormatVersion(static_cast<std::uint8_t>(b(0)),
                                    static_cast<std::uint8_t>(b(8)), build),
                  printed("%u.%02u.%u", b(0), b(8), unsigned(build)));
    }
    // The padding is a minimum width: 9 becomes "09", 10 stays "10", and 100 keeps its three
    // digits.
    for (const unsigned minor : {0u, 5u, 9u, 10u, 99u, 100u, 255u}) {
        EXPECT_EQ(fl::FormatVersion(1, static_cast<std::uint8_t>(minor), 0),
                  printed("%u.%02u.%u", 1u, minor, 0u));
    }
}

TEST(ModuleCells, ClockTextIsTheLocalTimeOfDay) {
    // The expected text goes through localtime_r as well, so the test holds in any time zone; time
    // 0 is not midnight everywhere.
    for (const std::time_t time : {std::time_t{0}, std::time_t{86399}, std::time(nullptr)}) {
        std::tm local{};
        ASSERT_NE(localtime_r(&time, &local), nullptr);
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min,
                      local.tm_sec);
        EXPECT_EQ(fl::ClockText(time), text);
    }
}

TEST(ModuleCells, ATypeTextFillingItsWholeFieldStopsAtTheField) {
    ScanResponse r = Answer(1, 1);
    std::memset(r.fb_type, 'x', sizeof r.fb_type);  // no closing zero byte
    r.fb_type_valid = 1;
    // The length of the field has to bound the text, since there is no zero byte to stop at;
    // reading on would take in bytes that don't belong to it.
    EXPECT_EQ(fl::ModuleCellTexts(r)[fl::kColumnType], std::string(sizeof r.fb_type, 'x'));
}

TEST(ModuleTable, AddColumnsReadsHeadingsAndWidths) {
    struct Case {
        const char* spec;
        std::vector<std::pair<std::string, int>> columns;
    };
    // An entry is a heading up to the ",", then a width up to the ";". In "A,10;B" the B never
    // meets a comma and is dropped, while in "A;B,7" the comma is sought first, so the ";" becomes
    // part of the heading. A width skips leading blanks, stops at the first non-digit, is 0 when
    // empty and is capped at the largest int.
    const Case cases[] = {
        {"IP,90;SN,90;GW,90;DHCP,50;Version,50;Type,114;MAC,115",
         {{"IP", 90},
          {"SN", 90},
          {"GW", 90},
          {"DHCP", 50},
          {"Version", 50},
          {"Type", 114},
          {"MAC", 115}}},
        {"A,10;B,20", {{"A", 10}, {"B", 20}}},
        {"A,10;B", {{"A", 10}}},  // the last entry has no ","
        {"A,10;", {{"A", 10}}},
        {"", {}},
        {"A, 12x;B,-3", {{"A", 12}, {"B", -3}}},  // widths read like atoi
        {"A,;B,5", {{"A", 0}, {"B", 5}}},
        {"A;B,7", {{"A;B", 7}}},  // the heading runs to the ","
        {"A,99999999999", {{"A", 2147483647}}},
    };
    for (const Case& c : cases) {
        fl::ModuleTable table(ByteOrder);
        // An empty or incomplete spec also returns true; only the resulting columns tell what was
        // read.
        EXPECT_TRUE(table.AddColumns(c.spec));
        std::vector<std::pair<std::string, int>> got;
        for (const fl::TableColumn& column : table.Columns())
            got.emplace_back(column.heading, column.width);
        EXPECT_EQ(got, c.columns) << c.spec;
        EXPECT_EQ(table.ColumnCount(), static_cast<int>(c.columns.size()));
    }
}

// AddModuleAnswer returns whether a row was added. For a listed MAC it returns false and leaves
// text and record as they were; changed values go through UpdateRow instead.
TEST(ModuleTable, AModuleIsListedOnceWithItsFirstAnswer) {
    fl::ModuleTable table(ByteOrder);
    EXPECT_TRUE(table.AddModuleAnswer(Answer(1, 0x0A000001u)));
    EXPECT_TRUE(table.AddModuleAnswer(Answer(2, 0x0A000002u)));
    ScanResponse again = Answer(1, 0x0A000063u);
    again.mac_valid = 0;  // the flag is not compared, only the bytes
    EXPECT_FALSE(table.AddModuleAnswer(again));
    EXPECT_FALSE(table.AddModuleAnswer(Answer(1, 0x0A000063u)));

    ASSERT_EQ(table.RowCount(), 2u);
    ASSERT_EQ(table.Records().size(), 2u);
    EXPECT_EQ(Column(table, fl::kColumnIp), (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
    // The stored record must keep the first address too, not just the visible text.
    EXPECT_EQ(table.Records()[0].ip, 0x0A000001u);
}

TEST(ModuleTable, AnAnswerWithoutAReadableMacAddsNothing) {
    fl::ModuleTable table(ByteOrder);
    ScanResponse r = Answer(3, 0x0A000003u);
    // The MAC bytes are still in place; the cleared flag alone makes the answer unusable for a new
    // row.
    r.mac_valid = 0;
    EXPECT_FALSE(table.PrepareRow(r).has_value());
    EXPECT_FALSE(table.AddModuleAnswer(r));
    EXPECT_EQ(table.RowCount(), 0u);
    EXPECT_TRUE(table.Records().empty());
}

TEST(ModuleTable, NewRowsLandAtTheirSortedPlace) {
    fl::ModuleTable table(ByteOrder);
    table.AddModuleAnswer(Answer(1, 0x0A00000Au));  // 10.0.0.10
    table.AddModuleAnswer(Answer(2, 0x0A000002u));  // 10.0.0.2
    table.AddModuleAnswer(Answer(3, 0xC0A80001u));  // 192.168.0.1
    EXPECT_EQ(Column(table, fl::kColumnIp),
              (std::vector<std::string>{"10.0.0.2", "10.0.0.10", "192.168.0.1"}));
    // Records keep the order of arrival; rows show the sorted order.
    EXPECT_EQ(table.Records()[0].mac.bytes[5], 1);
    EXPECT_EQ(table.RecordAt(0).mac.bytes[5], 2);

    const std::optional<fl::ModuleTable::NewRow> next = table.PrepareRow(Answer(4, 0x0A000005u));
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->position, 1u);
    EXPECT_EQ(next->cells[fl::kColumnIp], "10.0.0.5");
}

TEST(ModuleTable, SortingReportsWhereEveryRowWentAndKeepsEqualRowsInOrder) {
    fl::ModuleTable table(ByteOrder);
    table.AddModuleAnswer(Answer(1, 0x0A00000Au));
    table.AddModuleAnswer(Answer(2, 0x0A000002u));
    table.AddModuleAnswer(Answer(3, 0xC0A80001u));
    // rows now: mac 2, 1, 3; the IP column again, descending (first click on IP)
    const std::vector<std::size_t> moved = table.OnColumnClick(fl::kColumnIp);
    EXPECT_EQ(Column(table, fl::kColumnIp),
              (std::vector<std::string>{"192.168.0.1", "10.0.0.10", "10.0.0.2"}));
    EXPECT_EQ(moved, (std::vector<std::size_t>{2, 1, 0}));
    // The table was already sorted by IP ascending, so the click on that column turned the
    // direction round.
    EXPECT_FALSE(table.CurrentSort().ascending);

    // Every DHCP text is "N/A": a sort by it keeps the rows as they stand.
    table.OnColumnClick(fl::kColumnDhcp);
    EXPECT_EQ(table.CurrentSort().column, fl::kColumnDhcp);
    // A click on a different column starts ascending, whatever the direction was before.
    EXPECT_TRUE(table.CurrentSort().ascending);
    EXPECT_EQ(Column(table, fl::kColumnIp),
              (std::vector<std::string>{"192.168.0.1", "10.0.0.10", "10.0.0.2"}));
}

TEST(ModuleTable, InsertingOneByOneGivesTheOrderOfAFullSort) {
    // Addresses, "N/A" and equal values mixed, host names that read as dotted
    // numbers and others, in every direction of every address column and two
    // text columns; one by one and held in one batch.
    std::mt19937 random(7);
    // Eight first octets and four last ones make only 32 addresses, so 200 answers must contain
    // equal ones, which test the order of ties.
    const auto address = [&] {
        return static_cast<std::uint32_t>((random() % 8) << 24 | (random() % 4));
    };
    // About one field in five is marked as not read and shows "N/A".
    const auto someValid = [&] { return static_cast<std::uint8_t>(random() % 5 != 0); };
    const char* const hostNames[] = {"1.2.3.4", "10.0.0.1", "alpha", "Zeta", "9"};
    std::vector<ScanResponse> answers;
    // The counter is also the last MAC byte. Staying below 256 keeps each MAC different, so no
    // answer is dropped as a repeat.
    for (std::uint8_t i = 0; i < 200; ++i) {
        ScanResponse r = Answer(i, address());
        r.ip_valid = someValid();
        r.sn = address();
        r.sn_valid = someValid();
        r.gw = address();
        r.gw_valid = someValid();
        r.dns1 = address();
        r.dns1_valid = someValid();
        r.dns2 = address();
        r.dns2_valid = someValid();
        std::strcpy(r.hn, hostNames[random() % 5]);
        r.hn_valid = someValid();
        r.version_major = static_cast<std::uint8_t>(random() % 12);
        r.version_minor = static_cast<std::uint8_t>(random() % 3);
        r.version_build = 1;
        r.version_valid = static_cast<std::uint8_t>(random() % 6 != 0);
        answers.push_back(r);
    }
    for (int column :
         {int{fl::kColumnIp}, int{fl::kColumnSn}, int{fl::kColumnGw}, int{fl::kColumnDns1},
          int{fl::kColumnDns2}, int{fl::kColumnVersion}, int{fl::kColumnHostName}}) {
        for (bool ascending : {true, false}) {
            fl::ModuleTable table(ByteOrder);
            // The sort is set while the table is empty, so each insertion has to find its place
            // under the column and direction being tested.
            table.SortByColumn(ascending, column);
            for (const ScanResponse& r : answers) table.AddModuleAnswer(r);
            fl::ModuleTable batched(ByteOrder);
            batched.SortByColumn(ascending, column);
            for (const ScanResponse& r : answers) batched.HoldRow(r);
            batched.ShowHeldRows();
            // The argument is the first appended row, 0 here because the table was empty before
            // the batch.
            batched.PlaceAppendedRows(0);

            // A stable sort of all answers in their order of arrival.
            std::vector<fl::RowCells> expected;
            for (const ScanResponse& r : answers) expected.push_back(fl::ModuleCellTexts(r));
            const auto c = static_cast<std::size_t>(column);
            std::stable_sort(expected.begin(), expected.end(),
                             [&](const fl::RowCells& a, const fl::RowCells& b) {
                                 // The direction is handled inside the comparison. Reversing an
                                 // ascending result instead would also reverse equal rows, which
                                 // have to stay in order of arrival both ways.
                                 return fl::CompareRows(a[c], b[c], ascending, ByteOrder) < 0;
                             });
            // Rows are compared by MAC because the sorted texts repeat; only the MAC shows which
            // of two equal rows came first.
            std::vector<std::string> expectedMacs;
            for (const fl::RowCells& cells : expected)
                expectedMacs.push_back(cells[fl::kColumnMac]);
            EXPECT_EQ(Column(table, fl::kColumnMac), expectedMacs)
                << "column " << column << (ascending ? " ascending" : " descending");
            EXPECT_EQ(Column(batched, fl::kColumnMac), expectedMacs)
                << "held, column " << column << (ascending ? " ascending" : " descending");

            // Sorting the filled table again by the same column changes nothing.
            table.SortByColumn(ascending, column);
            EXPECT_EQ(Column(table, fl::kColumnMac), expectedMacs);
        }
    }
}

// Rows held in batches, then shown and placed, land where one by one would
// put them, equal rows and a second answer of a MAC in the same batch
// included, and every row's old position maps to where it went.
TEST(ModuleTable, RowsPlacedAfterAppendingLandWhereOneByOneWouldPutThem) {
    std::mt19937 random(19);
    std::vector<ScanResponse> answers;
    for (std::uint32_t i = 0; i < 3000; ++i) {
        ScanResponse r = fl::test::ModuleAnswer(0, static_cast<std::uint32_t>(random() % 50) << 8);
        // The number needs two MAC bytes. Answer 2500 gets the MAC of answer 0 again, but its
        // address is drawn anew.
        r.mac.bytes[4] = static_cast<std::uint8_t>((i % 2500) >> 8);
        r.mac.bytes[5] = static_cast<std::uint8_t>(i % 2500);  // the last 500 answer again
        if (random() % 7 == 0) r.ip_valid = 0;
        // An answer without a readable MAC is not listed, so if this hits a first answer, its
        // repeat among the last 500 can become the one that is.
        if (random() % 11 == 0) r.mac_valid = 0;
        answers.push_back(r);
    }
    // Every one with an address: batches of dotted numbers alone, equal ones among them.
    std::vector<ScanResponse> addressed = answers;
    // Only the address flag changes; unreadable and repeated MACs stay as they are in answers.
    for (ScanResponse& r : addressed) r.ip_valid = 1;
    struct Case {
        int column;
        bool ascending;
        // From 1, where each answer is its own batch, to 3000, where the whole input is held
        // before a row is shown.
        std::size_t batch;
        const std::vector<ScanResponse>* input;
    };
    const Case cases[] = {
        {fl::kColumnIp, true, 1, &answers},        {fl::kColumnIp, true, 700, &answers},
        {fl::kColumnIp, false, 64, &answers},      {fl::kColumnMac, true, 3000, &answers},
        {fl::kColumnVersion, true, 999, &answers}, {fl::kColumnIp, true, 700, &addressed},
        {fl::kColumnIp, false, 700, &addressed},
    };
    for (const Case& c : cases) {
        const std::vector<ScanResponse>& input = *c.input;
        fl::ModuleTable oneByOne(ByteOrder);
        fl::ModuleTable batched(ByteOrder);
        oneByOne.SortByColumn(c.ascending, c.column);
        batched.SortByColumn(c.ascending, c.column);
        // The last batch may be shorter: 3000 answers in batches of 700 leave 200, hence the
        // std::min below.
        for (std::size_t start = 0; start < input.size(); start += c.batch) {
            // Taken before the batch is shown, because PlaceAppendedRows needs to know where the
            // sorted rows end and the appended ones begin.
            const std::size_t first = batched.RowCount();
            std::size_t held = 0;
            for (std::size_t i = start; i < std::min(input.size(), start + c.batch); ++i) {
                const bool added = oneByOne.AddModuleAnswer(input[i]);
                // HoldRow has to refuse the same answers as AddModuleAnswer, so it must also
                // recognise a MAC that is held but not yet shown.
                EXPECT_EQ(batched.HoldRow(input[i]), added);
                held += added ? 1 : 0;
            }
            // Held rows are not yet among the rows.
            ASSERT_EQ(batched.RowCount(), first);
            ASSERT_EQ(batched.HeldRowCount(), held);
            batched.ShowHeldRows();
            ASSERT_EQ(batched.RowCount(), first + held);
            ASSERT_EQ(batched.HeldRowCount(), 0u);
            // Taken between showing and placing, while the new rows still stand at the end, so
            // that each old position can be followed.
            const std::vector<std::string> before = Column(batched, fl::kColumnMac);
            const std::vector<std::size_t> newPositionOf = batched.PlaceAppendedRows(first);
            // The map covers the rows that were there before as well, since new rows can push them
            // down.
            ASSERT_EQ(newPositionOf.size(), before.size());
            const std::vector<std::string> after = Column(batched, fl::kColumnMac);
            for (std::size_t old = 0; old < before.size(); ++old) {
                // The map is indexed by old position and holds the new one; read the other way
                // round, this comparison would fail.
                ASSERT_EQ(after[newPositionOf[old]], before[old]) << "row " << old;
            }
        }
        EXPECT_EQ(Column(batched, fl::kColumnMac), Column(oneByOne, fl::kColumnMac))
            << "column " << c.column << " batch " << c.batch;
        // The MAC order alone would not show whether a row's other texts moved along with it.
        EXPECT_EQ(Column(batched, fl::kColumnIp), Column(oneByOne, fl::kColumnIp));
        EXPECT_EQ(batched.Records().size(), oneByOne.Records().size());
    }
}

TEST(ModuleTable, ClearingEmptiesRowsRecordsAndPendingButKeepsTheSortState) {
    fl::ModuleTable table(ByteOrder);
    table.AddColumns("IP,90;SN,90");
    table.AddModuleAnswer(Answer(1, 1));
    table.AddModuleAnswer(Answer(2, 2));
    table.SetPendingRequest(Answer(1, 1).mac);
    // The first click on Type sorts ascending and the second descending, a state that differs from
    // a new table's in both column and direction.
    table.OnColumnClick(fl::kColumnType);
    table.OnColumnClick(fl::kColumnType);

    table.ClearModuleTable();
    EXPECT_EQ(table.RowCount(), 0u);
    EXPECT_TRUE(table.Records().empty());
    EXPECT_FALSE(table.RequestPending());
    // Clearing withdraws the request, so a late answer from the module that was asked no longer
    // counts.
    EXPECT_FALSE(table.AnswersPendingRequest(Answer(1, 1).mac));
    // Asking for a row that doesn't exist gives an empty text.
    EXPECT_EQ(table.RowText(0, 0), "");
    EXPECT_EQ(table.CurrentSort().column, fl::kColumnType);
    EXPECT_FALSE(table.CurrentSort().ascending);
    EXPECT_EQ(table.ColumnCount(), 2);

    // A module listed before the emptying is listed again by its next answer.
    EXPECT_TRUE(table.AddModuleAnswer(Answer(1, 5)));
}

TEST(ModuleTable, OnlyAPendingRequestIsAnsweredWhateverMacAnAnswerCarries) {
    const MacAddress a = Answer(1, 1).mac;
    // An answer without a MAC key carries these same bytes, so all ones can't serve as a mark for
    // "nothing asked"; whether a request is open has to be known separately.
    const MacAddress broadcast{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
    const MacAddress zero{};
    fl::ModuleTable table(ByteOrder);
    // Nothing asked yet: no six bytes at all count, the broadcast address included.
    for (const MacAddress& mac : {a, broadcast, zero}) {
        EXPECT_FALSE(table.AnswersPendingRequest(mac));
    }
    table.SetPendingRequest(a);
    EXPECT_TRUE(table.RequestPending());
    EXPECT_TRUE(table.AnswersPendingRequest(a));
    EXPECT_FALSE(table.AnswersPendingRequest(broadcast));
    EXPECT_FALSE(table.AnswersPendingRequest(zero));
    // Answered: the same answer once more counts no longer.
    table.EndPendingRequest();
    EXPECT_FALSE(table.AnswersPendingRequest(a));
    // The MAC is still there after the request has ended, so PendingMac alone doesn't tell whether
    // one is open; RequestPending does.
    EXPECT_TRUE(fl::SameMac(table.PendingMac(), a));
    // A request to a module whose MAC is all ones is answered like any other.
    table.SetPendingRequest(broadcast);
    EXPECT_TRUE(table.AnswersPendingRequest(broadcast));
    EXPECT_FALSE(table.AnswersPendingRequest(a));
}

// Spreads the number over four MAC bytes, because the last byte alone would give only 256 modules.
// Number 7 becomes 02-1A-00-00-00-07 with the address 10.0.0.7.
ScanResponse NumberedAnswer(std::uint32_t number) {
    ScanResponse r = Answer(0, 0x0A000000u + number);
    r.mac = MacAddress{{0x02, 0x1A, static_cast<std::uint8_t>(number >> 24),
                        static_cast<std::uint8_t>(number >> 16),
                        static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number)}};
    return r;
}

TEST(ModuleTable, AFullTableDropsNewModulesAndSaysSoOncePerFilling) {
    fl::ModuleTable table(ByteOrder);
    for (std::uint32_t i = 0; i < fl::kMaxListedModules; ++i) {
        ASSERT_TRUE(table.AddModuleAnswer(NumberedAnswer(i))) << i;
    }
    // Holding exactly the maximum is not a cut; that takes a further module that has to be
    // dropped.
    EXPECT_FALSE(table.ListCut());
    EXPECT_FALSE(table.TakeListCutNotice());
    // A listed module answering again is no loss.
    EXPECT_FALSE(table.AddModuleAnswer(NumberedAnswer(7)));
    EXPECT_FALSE(table.ListCut());

    // Numbers 0 to kMaxListedModules - 1 are listed, so this is the first one the table doesn't
    // know.
    const std::uint32_t first = static_cast<std::uint32_t>(fl::kMaxListedModules);
    EXPECT_FALSE(table.AddModuleAnswer(NumberedAnswer(first)));
    EXPECT_FALSE(table.AddModuleAnswer(NumberedAnswer(first + 1)));
    EXPECT_EQ(table.RowCount(), fl::kMaxListedModules);
    EXPECT_EQ(table.Records().size(), fl::kMaxListedModules);
    EXPECT_TRUE(table.ListCut());
    // ListCut is a state that lasts until clearing, while TakeListCutNotice hands out the news
    // once and uses it up.
    EXPECT_TRUE(table.TakeListCutNotice());
    EXPECT_FALSE(table.TakeListCutNotice());
    EXPECT_FALSE(table.AddModuleAnswer(NumberedAnswer(first + 2)));
    // A further loss in the same filling does not renew the notice.
    EXPECT_FALSE(table.TakeListCutNotice());

    // A new filling starts uncut and is told again when cut again.
    table.ClearModuleTable();
    EXPECT_FALSE(table.ListCut());
    EXPECT_TRUE(table.AddModuleAnswer(NumberedAnswer(first)));
    // Starts at 1 because the module added above already takes one place; the loop then fills the
    // table exactly.
    for (std::uint32_t i = 1; i < fl::kMaxListedModules; ++i) {
        ASSERT_TRUE(table.AddModuleAnswer(NumberedAnswer(i)));
    }
    // Number 0 was listed in the first filling but is unknown since the clearing, so it counts as
    // a new module and is dropped.
    EXPECT_FALSE(table.AddModuleAnswer(NumberedAnswer(0)));
    EXPECT_TRUE(table.TakeListCutNotice());
}

}  // namespace

namespace {

// A held row's texts are written when first read: what changed before
// then is what they show.
TEST(ModuleTableUpdate, AHeldRowChangedBeforeItsTextsAreReadShowsTheChange) {
    fl::ModuleTable table(ByteOrder);
    const std::time_t heard = 1'000'000;
    ASSERT_TRUE(table.HoldRow(fl::test::ModuleAnswer(1, 0x0A000001u), heard));
    ASSERT_TRUE(table.HoldRow(fl::test::ModuleAnswer(2, 0x0A000002u), heard));
    table.ShowHeldRows();
    table.PlaceAppendedRows(0);
    // MarkHeard returns the row whose time changed. The 61 seconds alter both minutes and seconds
    // of the clock text, so an outdated one can't pass.
    EXPECT_EQ(table.MarkHeard(fl::test::ModuleAnswer(1, 0).mac, heard + 61),
              std::optional<std::size_t>(0));
    // No time is passed here, and the row's last-seen text below is still that of the first
    // hearing: UpdateRow without a time leaves it alone.
    ASSERT_TRUE(table.UpdateRow(fl::test::ModuleAnswer(2, 0x0A000007u)).has_value());
    EXPECT_EQ(table.RowText(0, fl::kColumnLastSeen), fl::ClockText(heard + 61));
    EXPECT_EQ(table.RowText(1, fl::kColumnIp), "10.0.0.7");
    EXPECT_EQ(table.RowText(1, fl::kColumnLastSeen), fl::ClockText(heard));
    // Read once, they follow later changes as well.
    EXPECT_FALSE(table.MarkHeard(fl::test::ModuleAnswer(1, 0).mac, heard + 61).has_value());
    // The same time once more gave no position, as nothing changed; a single second later is
    // enough to report the row.
    EXPECT_EQ(table.MarkHeard(fl::test::ModuleAnswer(2, 0).mac, heard + 1),
              std::optional<std::size_t>(1));
    EXPECT_EQ(table.RowText(1, fl::kColumnLastSeen), fl::ClockText(heard + 1));
    // Marking a module as heard must not bring back its earlier address.
    EXPECT_EQ(table.RowText(1, fl::kColumnIp), "10.0.0.7");
}

TEST(ModuleTableUpdate, AChangedAnswerReplacesItsRowInPlace) {
    fl::ModuleTable table(ByteOrder);
    table.SortByColumn(true, fl::kColumnIp);
    for (const auto& [mac, ip] : std::vector<std::pair<std::uint8_t, std::uint32_t>>{
             {1, 0x0A000001u}, {2, 0x0A000002u}, {3, 0x0A000003u}}) {
        ASSERT_TRUE(table.AddModuleAnswer(fl::test::ModuleAnswer(mac, ip)));
    }
    // The same answer again changes nothing.
    EXPECT_FALSE(table.UpdateRow(fl::test::ModuleAnswer(2, 0x0A000002u)).has_value());
    // A module not listed is not updated (nor added).
    EXPECT_FALSE(table.UpdateRow(fl::test::ModuleAnswer(9, 0x0A000009u)).has_value());
    // UpdateRow only changes listed modules; the answer of module 9 must not have added a row.
    EXPECT_EQ(table.RowCount(), 3u);

    // Module 1 moves to a higher address: it keeps its place, its texts change.
    const std::optional<std::size_t> position =
        table.UpdateRow(fl::test::ModuleAnswer(1, 0x0A000003u));
    ASSERT_TRUE(position.has_value());
    EXPECT_EQ(*position, 0u);
    EXPECT_EQ(table.RowText(0, fl::kColumnIp), "10.0.0.3");
    EXPECT_EQ(table.RecordAt(0).ip, 0x0A000003u);
    // Find gives a null pointer for a module that isn't listed, so this is asserted before the
    // next line dereferences it.
    ASSERT_NE(table.Find(fl::test::ModuleAnswer(1, 0).mac), nullptr);
    EXPECT_EQ(table.Find(fl::test::ModuleAnswer(1, 0).mac)->ip, 0x0A000003u);
    EXPECT_EQ(table.Find(fl::test::ModuleAnswer(9, 0).mac), nullptr);
    EXPECT_EQ(table.PositionOf(fl::test::ModuleAnswer(3, 0).mac), std::optional<std::size_t>(2));

    // The address groups follow: module 1 now shares module 3's address, not module 2's.
    EXPECT_EQ(table.SameAddressAs(0).count, 1u);
    // Both sides of the new pair must know of it: row 2 was not updated itself, but its group has
    // grown by module 1.
    EXPECT_EQ(table.SameAddressAs(2).count, 1u);
    EXPECT_EQ(table.SameAddressAs(1).count, 0u);
    // And leaves it again when it loses its address.
    ScanResponse unaddressed = fl::test::ModuleAnswer(1, 0);
    // The address field still holds a number; the cleared flag is what takes the module out of its
    // group.
    unaddressed.ip_valid = 0;
    ASSERT_TRUE(table.UpdateRow(unaddressed).has_value());
    EXPECT_EQ(table.SameAddressAs(2).count, 0u);
    EXPECT_EQ(table.SameAddressAs(0).count, 0u);
    EXPECT_EQ(table.RowText(0, fl::kColumnIp), "N/A");
}

}  // namespace
