/*
 * Builds the table in two passes: the cells are first gathered as text with the heading row on
 * top, then the column widths are measured over those same texts and the rows are joined.
 * Measuring after TerminalSafe has run keeps the padding true to what is written.
 */
#include "cli/module_listing.h"

#include <algorithm>
#include <cstddef>

#include "cli/terminal_safe.h"
#include "core/module_fields.h"

namespace fl::cli {

std::string FormatModuleTable(const std::vector<ListedModule>& modules, ModuleTexts texts) {
    // The tool's default columns, as its window shows them first.
    constexpr auto columns = static_cast<std::size_t>(kDefaultColumnCount);

    std::vector<std::vector<std::string>> lines;
    lines.emplace_back();
    for (std::size_t c = 0; c < columns; ++c)
        lines.back().push_back(FieldOf(static_cast<int>(c)).heading);
    for (const ListedModule& module : modules) {
        lines.emplace_back();
        for (std::size_t c = 0; c < columns; ++c)
            lines.back().push_back(texts == ModuleTexts::Raw ? module.cells[c]
                                                             : TerminalSafe(module.cells[c]));
    }
    std::vector<std::size_t> widths(columns, 0);
    for (const auto& line : lines) {
        for (std::size_t c = 0; c < columns; ++c) widths[c] = std::max(widths[c], line[c].size());
    }
    std::string out;
    for (const auto& line : lines) {
        std::string row;
        for (std::size_t c = 0; c < columns; ++c) {
            row += line[c];
            // Padding fills up to the column's width plus a gap of two: where the widest text has
            // 10 bytes, a text of 4 gets 8 blanks. The last column gets none.
            if (c + 1 < columns) row.append(widths[c] - line[c].size() + 2, ' ');
        }
        out += row;
        out += '\n';
    }
    return out;
}

}  // namespace fl::cli
