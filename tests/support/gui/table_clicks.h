// The module table driven as a user drives it: cells clicked, double-clicked
// and right-clicked, several rows selected.
#pragma once

#include <QPoint>
#include <vector>

namespace fl {
class CModuleListCtrl;
}

namespace fl::test {

QPoint CellCenter(const CModuleListCtrl& table, int row, int column);
// Press, double click and release, as the window system delivers a double click.
void DoubleClick(CModuleListCtrl& table, const QPoint& point);
// The right click as the window system delivers it: a context menu event.
void RightClick(CModuleListCtrl& table, const QPoint& point);
// A click on the first row, Ctrl+clicks on the others.
void SelectRows(CModuleListCtrl& table, const std::vector<int>& rows);

}  // namespace fl::test
