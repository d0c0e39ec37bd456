/*
 * Tells the table's own words apart from values a module reported. CellWordAt compares a cell's
 * text with the English words of its column's field and returns the match's position in
 * kCellWords, the array CellWords hands out, so an index holds only while that array keeps its
 * order.
 */
#include "core/cell_words.h"

#include <array>

#include "core/module_cells.h"
#include "core/strings.h"

namespace fl {
namespace {

constexpr std::array<CatalogText, 5> kCellWords = {text::kCellDhcpOn, text::kCellDhcpOff,
                                                   text::kCellPasswordSet, text::kCellPasswordNone,
                                                   text::kCellNotAvailable};
// Has to stay the position of kCellNotAvailable in kCellWords, because CellWordAt returns it
// without a lookup.
constexpr std::size_t kNotAvailableWord = 4;

std::optional<std::size_t> IndexOf(const CatalogText& word) {
    for (std::size_t i = 0; i < kCellWords.size(); ++i) {
        if (kCellWords[i] == word) return i;
    }
    return std::nullopt;
}

}  // namespace

std::span<const CatalogText> CellWords() { return kCellWords; }

std::optional<std::size_t> CellWordAt(const ModuleTable& table, std::size_t row, int column) {
    if (column < 0 || column >= kModuleColumnCount || row >= table.RowCount()) return std::nullopt;
    const ModuleField& field = FieldOf(column);
    const std::string_view cell = table.RowText(row, column);
    if (cell == kNotAvailable) {
        // Only where the module reported nothing: a value may read "N/A" too.
        if (field.cell == ModuleField::Cell::HeardTime || table.RecordAt(row).*field.valid == 0) {
            return kNotAvailableWord;
        }
        return std::nullopt;
    }
    // Outside flag columns, text that equals one of the words is still a module's value.
    if (field.cell != ModuleField::Cell::Flag) return std::nullopt;
    if (cell == field.yes.english) return IndexOf(field.yes);
    if (cell == field.no.english) return IndexOf(field.no);
    return std::nullopt;
}

}  // namespace fl
