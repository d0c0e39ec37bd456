// The cell texts of one row of the module table, held in one string: a row
// costs one allocation instead of one string per column, and a table of tens
// of thousands of rows a fraction of the memory to fill.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/module_fields.h"
#include "vemo/vemo.h"

namespace fl {

class RowTexts {
  public:
    // Every cell empty.
    RowTexts() = default;
    // The cells of record, as ModuleCellTexts gives them, and heard in the
    // "Last seen" cell.
    RowTexts(const ScanResponse& record, std::string_view heard);

    // A column's text; empty outside the columns.
    [[nodiscard]] std::string_view operator[](int column) const;
    // Replaces one column's text.
    void Replace(int column, std::string_view text);

  private:
    std::string texts_;
    // Where each column's text ends in texts_; the next one starts there.
    std::array<std::uint16_t, kModuleColumnCount> ends_{};
};

}  // namespace fl
