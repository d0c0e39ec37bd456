// Which columns of the module table the window shows, in which order, and
// how wide, as the user left them. Read from what the window's settings file
// holds, which may be old, hand-edited or from a later version: keys that
// name no column, repeats and widths out of reason are dropped, and a list
// that keeps no column gives the default.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fl {

// Pixels; wider than any screen is taken for a damaged file.
inline constexpr int kMaxColumnWidth = 10000;

struct ColumnLayout {
    // The shown columns, left to right; never empty for a table with columns.
    std::vector<int> shown;
    // Widths the user gave, by column; a column without one keeps its own.
    std::map<int, int> widths;
    friend bool operator==(const ColumnLayout&, const ColumnLayout&) = default;
};

// The first kDefaultColumnCount columns in their order, no widths.
ColumnLayout DefaultColumnLayout();

// The layout stored as column keys (module_fields.h) and key-width pairs,
// for a table of columnCount columns.
ColumnLayout ReadColumnLayout(const std::vector<std::string>& shownKeys,
                              const std::vector<std::pair<std::string, int>>& widths,
                              int columnCount);

// The keys of the shown columns, in order, as ReadColumnLayout reads them.
std::vector<std::string> ShownColumnKeys(const ColumnLayout& layout);

}  // namespace fl
