/*
 * Sends synthetic mouse and context menu events to the table's viewport, the widget whose
 * coordinates the cell rectangles use. CellCenter turns a row and column into such a point.
 */
#include "table_clicks.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QTest>

#include "core/module_cells.h"
#include "ui/module_list_ctrl.h"

namespace fl::test {

QPoint CellCenter(const CModuleListCtrl& table, int row, int column) {
    return table.visualRect(table.model()->index(row, column)).center();
}

void DoubleClick(CModuleListCtrl& table, const QPoint& point) {
    QWidget* viewport = table.viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, point);
}

void RightClick(CModuleListCtrl& table, const QPoint& point) {
    QWidget* viewport = table.viewport();
    // The event carries the point twice, in viewport and in screen coordinates; sendEvent returns
    // only after the handler has run.
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, viewport->mapToGlobal(point));
    QApplication::sendEvent(viewport, &event);
}

void SelectRows(CModuleListCtrl& table, const std::vector<int>& rows) {
    // For rows 2, 5 and 7, row 2 gets the plain click; an empty list clicks nothing.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QTest::mouseClick(table.viewport(), Qt::LeftButton,
                          i == 0 ? Qt::KeyboardModifiers() : Qt::ControlModifier,
                          CellCenter(table, rows[i], kColumnIp));
    }
}

}  // namespace fl::test
