// What marks a row of the module table: the warning mark of a row with a
// problem and the grey of a module that stopped answering. Both are drawn in
// colours that stand at least kMarkContrast from the rows' backgrounds of the
// palette, and the warning mark keeps its colours in a selected row.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>

namespace fl {

QIcon ProblemMarkIcon(const QPalette& palette);
QColor StaleTextColour(const QPalette& palette);

}  // namespace fl
