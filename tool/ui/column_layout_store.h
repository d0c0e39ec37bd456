// The module table's column layout in the tool's own window settings (not in
// settings.dat, which keeps its fixed layout): the group "columns" of the
// user's "fendal-ladrin/window" file, beside the window's size and place.
#pragma once

#include "core/column_layout.h"

namespace fl {

// The stored layout for a table of columnCount columns; the default when none is stored.
ColumnLayout LoadColumnLayout(int columnCount);
void SaveColumnLayout(const ColumnLayout& layout);

}  // namespace fl
