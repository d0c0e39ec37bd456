/*
 * Checks the texts of one table row: they must equal the cells made from the same answer, with the
 * time heard in the last-seen column. The cells from ModuleCellTexts serve as the expected values,
 * first for a fresh row and then after one cell is replaced.
 */
#include "core/row_texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/module_cells.h"
#include "scan_response_builder.h"

namespace {

// A module with a host name and a seed, so every column holds a text of its own.
ScanResponse FullAnswer() {
    // Text and valid flag are set together, because writing the bytes directly does not set the
    // flag.
    ScanResponse r = fl::test::ModuleAnswer(7, 0x0A000107u, "IO Node 16");
    std::strcpy(r.hn, "station-7");
    r.hn_valid = 1;
    std::strcpy(r.seed, "a1b2c3");
    r.seed_valid = 1;
    return r;
}

TEST(RowTexts, HoldsTheCellsOfTheAnswerAndTheTimeHeard) {
    const ScanResponse r = FullAnswer();
    const fl::RowTexts texts(r, "12:34:56");
    const fl::RowCells cells = fl::ModuleCellTexts(r);
    for (int column = 0; column < fl::kModuleColumnCount; ++column) {
        // This column takes its text from the constructor's second argument, not from the answer,
        // so it is compared separately.
        if (column == fl::kColumnLastSeen) continue;
        EXPECT_EQ(texts[column], cells[static_cast<std::size_t>(column)]) << "column " << column;
    }
    EXPECT_EQ(texts[fl::kColumnLastSeen], "12:34:56");
    // One step outside on either side gives an empty text, as does any column asked of a
    // default-made row here.
    EXPECT_EQ(texts[-1], "");
    EXPECT_EQ(texts[fl::kModuleColumnCount], "");
    EXPECT_EQ(fl::RowTexts()[fl::kColumnIp], "");
}

TEST(RowTexts, AReplacedCellLeavesTheOthersAsTheyWere) {
    const ScanResponse r = FullAnswer();
    const fl::RowCells cells = fl::ModuleCellTexts(r);
    struct Case {
        int column;
        const char* text;
    };
    // Longer, shorter, empty, at the first, a middle and the last column.
    const Case cases[] = {{fl::kColumnIp, "192.168.100.200"},
                          {fl::kColumnIp, ""},
                          {fl::kColumnType, "T"},
                          {fl::kColumnMac, "a longer text"},
                          {fl::kColumnLastSeen, "01:02:03"},
                          {fl::kColumnLastSeen, ""}};
    for (const Case& c : cases) {
        // Made anew for each case, so that one replacement cannot hide or cause a difference in
        // the next.
        fl::RowTexts texts(r, "12:34:56");
        texts.Replace(c.column, c.text);
        for (int column = 0; column < fl::kModuleColumnCount; ++column) {
            std::string expected = column == fl::kColumnLastSeen
                                       ? "12:34:56"
                                       : cells[static_cast<std::size_t>(column)];
            if (column == c.column) expected = c.text;
            EXPECT_EQ(texts[column], expected) << "column " << column << " after replacing "
                                               << c.column << " by \"" << c.text << '"';
        }
    }
}

}  // namespace
