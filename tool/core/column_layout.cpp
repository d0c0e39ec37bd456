/*
 * Converts between stored column keys and the column numbers a layout works with. ReadColumnLayout
 * filters keys and widths separately, so a width is kept even for a column that isn't shown, and
 * ShownColumnKeys turns the result back into keys.
 */
#include "core/column_layout.h"

#include <algorithm>
#include <optional>

#include "core/module_fields.h"

namespace fl {

ColumnLayout DefaultColumnLayout() {
    ColumnLayout layout;
    for (int column = 0; column < kDefaultColumnCount; ++column) layout.shown.push_back(column);
    return layout;
}

ColumnLayout ReadColumnLayout(const std::vector<std::string>& shownKeys,
                              const std::vector<std::pair<std::string, int>>& widths,
                              int columnCount) {
    ColumnLayout layout;
    for (const std::string& key : shownKeys) {
        const std::optional<int> column = ColumnForKey(key);
        if (!column || *column >= columnCount) continue;
        // The first mention of a column decides its place.
        if (std::find(layout.shown.begin(), layout.shown.end(), *column) != layout.shown.end())
            continue;
        layout.shown.push_back(*column);
    }
    if (layout.shown.empty()) {
        layout.shown = DefaultColumnLayout().shown;
        // The default may name more columns than this table has; with a columnCount of 0 nothing
        // is left.
        std::erase_if(layout.shown, [columnCount](int column) { return column >= columnCount; });
    }
    for (const auto& [key, width] : widths) {
        const std::optional<int> column = ColumnForKey(key);
        if (!column || *column >= columnCount || width <= 0 || width > kMaxColumnWidth) continue;
        // Unlike the shown list, a repeated key here takes its last acceptable width.
        layout.widths[*column] = width;
    }
    return layout;
}

std::vector<std::string> ShownColumnKeys(const ColumnLayout& layout) {
    std::vector<std::string> keys;
    for (const int column : layout.shown) keys.emplace_back(FieldOf(column).key);
    return keys;
}

}  // namespace fl
