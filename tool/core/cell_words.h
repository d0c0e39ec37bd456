// The tool's own words in the module table's cells ("On", "Set", "N/A"), as
// against a module's values: the window shows them in the user's language,
// while the row texts keep the English, and with them the export, the
// clipboard, the sort order and vemo's listings.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "core/catalog_text.h"
#include "core/module_table.h"

namespace fl {

// Every word a cell may show in place of a value.
std::span<const CatalogText> CellWords();

// Which of CellWords the cell at a display position shows, as an index into
// them; nothing when the cell holds a module's value (a host name that reads
// "N/A" included).
std::optional<std::size_t> CellWordAt(const ModuleTable& table, std::size_t row, int column);

}  // namespace fl
