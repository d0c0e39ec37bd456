/*
 * Tests a row against the typed text, column by column, until one cell matches. Each searched cell
 * is tried by its table text first, then by the window's word for it, if words were given.
 */
#include "core/row_filter.h"

#include <algorithm>

#include "core/cell_words.h"
#include "core/module_cells.h"
#include "core/strings.h"

namespace fl {
namespace {

char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool Holds(std::string_view cell, std::string_view text) {
    return std::search(cell.begin(), cell.end(), text.begin(), text.end(),
                       [](char a, char b) { return FoldCase(a) == FoldCase(b); }) != cell.end();
}

}  // namespace

bool RowContains(const ModuleTable& table, std::size_t row, std::string_view text,
                 std::span<const std::string> shownWords) {
    // Has to come before the loop: Holds finds even an empty text missing from an empty cell,
    // where begin equals end.
    if (text.empty()) return true;
    for (int column = 0; column < kModuleColumnCount; ++column) {
        if (!FieldOf(column).searched) continue;
        if (Holds(table.RowText(row, column), text)) return true;
        if (shownWords.empty()) continue;
        const std::optional<std::size_t> word = CellWordAt(table, row, column);
        // An index beyond the given words is skipped, leaving only the table text to match.
        if (word && *word < shownWords.size() && Holds(shownWords[*word], text)) return true;
    }
    return false;
}

Message FilterCountText(std::size_t shown, std::size_t total) {
    return std::move(Message(text::kFilterCount)
                         .Number(static_cast<std::int64_t>(shown))
                         .Number(static_cast<std::int64_t>(total)));
}

}  // namespace fl
