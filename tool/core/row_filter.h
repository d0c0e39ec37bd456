// Which rows the window's filter keeps: those with a cell that holds the typed
// text, among the columns module_fields.h marks as searched, whether the
// window shows them or not, letters compared without regard to case (MAC texts are upper case,
// people type lower case). Bytes outside ASCII are compared as they are.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "core/message.h"
#include "core/module_table.h"

namespace fl {

// True when text is empty or any searched cell of the row at position row
// holds it. shownWords, when given, are the window's words for CellWords
// (cell_words.h) in its order: a cell that shows one is found by it as well
// as by the English.
bool RowContains(const ModuleTable& table, std::size_t row, std::string_view text,
                 std::span<const std::string> shownWords = {});

// "N of M modules": how many rows the filter keeps of how many are listed.
Message FilterCountText(std::size_t shown, std::size_t total);

}  // namespace fl
