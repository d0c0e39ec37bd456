/*
 * Checks how the tool's own words in table cells, such as On, Off, Set, None and N/A, are told
 * apart from values a module reported, and how the row filter uses that. A small table of two
 * modules is built once per test; CellWordAt is asked which word a cell holds, and RowContains is
 * asked whether a row matches a search text. The two are linked by position: a list of translated
 * words has to follow the order of CellWords().
 */
#include "core/cell_words.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/module_cells.h"
#include "core/row_filter.h"
#include "core/strings.h"
#include "scan_response_builder.h"

namespace {

using fl::test::Ipv4;

// Compares plain bytes, so the order of the rows does not depend on the locale of the machine
// running the test.
int ByteOrder(std::string_view a, std::string_view b) { return a.compare(b); }

// Rows in IP order: 10.0.0.1 reports every searched field, DHCP on, a
// password and the host name "N/A"; 10.0.0.2 reports DHCP off, no password
// and neither mask nor version.
fl::ModuleTable WordsTable() {
    fl::ModuleTable table(ByteOrder);
    table.AddModuleAnswer(fl::test::ScanResponseBuilder()
                              .Mac(fl::test::ModuleMac(1))
                              .Ip(Ipv4(10, 0, 0, 1))
                              .Sn(Ipv4(255, 255, 255, 0))
                              .Gw(Ipv4(10, 0, 0, 254))
                              .Dhcp(1)
                              .Pswd(1)
                              .Version(1, 5, 3)
                              .FbType("IO Node 16")
                              .Hn("N/A")
                              .Dns1(Ipv4(10, 0, 0, 53))
                              .Dns2(Ipv4(10, 0, 0, 54))
                              .Build());
    // No mask, version or host name is set here, so those cells show the tool's N/A, while row 0
    // shows an N/A that its module sent.
    table.AddModuleAnswer(fl::test::ScanResponseBuilder()
                              .Mac(fl::test::ModuleMac(2))
                              .Ip(Ipv4(10, 0, 0, 2))
                              .Dhcp(0)
                              .Pswd(0)
                              .FbType("IO Node 16")
                              .Build());
    return table;
}

// Turns the index from CellWordAt into its English word, so that a failed case shows a word
// instead of a number; nullopt means the cell holds no word of the tool's.
std::optional<std::string> WordAt(const fl::ModuleTable& table, std::size_t row, int column) {
    const std::optional<std::size_t> word = fl::CellWordAt(table, row, column);
    if (!word) return std::nullopt;
    return std::string(fl::CellWords()[*word].english);
}

TEST(CellWords, TheToolsOwnWordsAreFoundButAModulesValueNever) {
    const fl::ModuleTable table = WordsTable();
    // The cases address rows by number, so the sort order is made sure of first.
    ASSERT_EQ(table.RowText(0, fl::kColumnIp), "10.0.0.1");
    const struct {
        std::size_t row;
        int column;
        std::optional<std::string> word;
    } cases[] = {
        {0, fl::kColumnDhcp, "On"},
        {1, fl::kColumnDhcp, "Off"},
        {0, fl::kColumnPassword, "Set"},
        {1, fl::kColumnPassword, "None"},
        {1, fl::kColumnSn, "N/A"},
        {1, fl::kColumnVersion, "N/A"},
        {1, fl::kColumnHostName, "N/A"},
        {0, fl::kColumnHostName, std::nullopt},  // the module's own name
        {0, fl::kColumnIp, std::nullopt},
        {1, fl::kColumnType, std::nullopt},
        {0, fl::kModuleColumnCount, std::nullopt},
        {2, fl::kColumnDhcp, std::nullopt},  // no such row
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WordAt(table, c.row, c.column), c.word)
            << "row " << c.row << ", column " << c.column;
    }
    // The text of this cell equals that of an unreported one. The text alone therefore can't
    // decide whether N/A is the tool's word.
    EXPECT_EQ(table.RowText(0, fl::kColumnHostName), "N/A");
}

TEST(CellWords, TheFilterFindsTheWordShownAsWellAsTheEnglish) {
    const fl::ModuleTable table = WordsTable();
    const std::map<std::string, std::string> german = {
        {"On", "Ein"}, {"Off", "Aus"}, {"Set", "Gesetzt"}, {"None", "Keins"}, {"N/A", "k. A."}};
    std::vector<std::string> shown;
    // The order of CellWords() is kept, as its indexes also pick from this list. A word without a
    // German entry makes at() throw, which fails the test.
    for (const fl::CatalogText& word : fl::CellWords()) shown.push_back(german.at(word.english));
    const struct {
        const char* text;
        bool first;   // DHCP on, host name "N/A"
        bool second;  // DHCP off, no mask or version
    } cases[] = {
        {"ein", true, false}, {"On", true, false},       {"aus", false, true},
        {"OFF", false, true}, {"k. a.", false, true},     // not the host name that reads N/A
        {"N/A", true, true},  {"gesetzt", false, false},  // the password is not looked in
        {"Node", true, true}, {"keins", false, false},
    };
    for (const auto& c : cases) {
        // Searching "ein" must not match row 1, although its password word "Keins" contains it,
        // because the password column is not searched. "N/A" matches row 0 through the host name
        // and row 1 through the tool's word.
        EXPECT_EQ(fl::RowContains(table, 0, c.text, shown), c.first) << c.text;
        EXPECT_EQ(fl::RowContains(table, 1, c.text, shown), c.second) << c.text;
    }
    // Without the window's words, only the English.
    EXPECT_FALSE(fl::RowContains(table, 0, "ein"));
    EXPECT_TRUE(fl::RowContains(table, 0, "on"));
}

}  // namespace
