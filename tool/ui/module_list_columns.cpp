// The list control's columns as the user arranges them: shown or hidden from
// the header's context menu, moved by dragging a heading, widened by its edge.
#include <QHeaderView>
#include <QMenu>
#include <algorithm>

#include "core/module_fields.h"
#include "ui/layout_scale.h"
#include "ui/module_list_ctrl.h"
#include "ui/module_table_model.h"
#include "ui/sort_header_ctrl.h"

namespace fl {

void CModuleListCtrl::ApplyColumnLayout(const ColumnLayout& layout) {
    layingOutColumns_ = true;
    const int count = header_->count();
    userWidths_.clear();
    for (const auto& [column, width] : layout.widths) {
        if (column < 0 || column >= count) continue;
        header_->resizeSection(column, width);
        userWidths_[column] = width;
    }
    int visual = 0;
    for (const int column : layout.shown) {
        if (column < 0 || column >= count) continue;
        header_->moveSection(header_->visualIndex(column), visual++);
    }
    for (int column = 0; column < count; ++column) {
        const bool shown =
            std::find(layout.shown.begin(), layout.shown.end(), column) != layout.shown.end();
        header_->setSectionHidden(column, !shown);
    }
    layingOutColumns_ = false;
    PlaceFindings();
}

void CModuleListCtrl::PlaceFindings() {
    // In the IP cell, where the user looks for the address they are about;
    // while it is hidden, in the first cell shown.
    const std::vector<int> shown = CurrentColumnLayout().shown;
    if (shown.empty()) return;
    const bool ipShown = std::find(shown.begin(), shown.end(), kColumnIp) != shown.end();
    model_->SetFindingsColumn(ipShown ? kColumnIp : shown.front());
}

ColumnLayout CModuleListCtrl::CurrentColumnLayout() const {
    ColumnLayout layout;
    for (int visual = 0; visual < header_->count(); ++visual) {
        const int column = header_->logicalIndex(visual);
        if (!header_->isSectionHidden(column)) layout.shown.push_back(column);
    }
    layout.widths = userWidths_;
    return layout;
}

void CModuleListCtrl::SetColumnShown(int column, bool shown) {
    if (column < 0 || column >= header_->count()) return;
    if (header_->isSectionHidden(column) == !shown) return;
    if (!shown && header_->count() - header_->hiddenSectionCount() <= 1) return;
    layingOutColumns_ = true;
    header_->setSectionHidden(column, !shown);
    // A column never shown before has no width of its own yet.
    if (shown && header_->sectionSize(column) <= 0) {
        const int width =
            column < kModuleColumnCount ? FieldOf(column).width : header_->defaultSectionSize();
        header_->resizeSection(column, ScaledX(width, LayoutScaleFor(font())));
    }
    layingOutColumns_ = false;
    PlaceFindings();
    emit ColumnLayoutChanged();
}

QMenu* CModuleListCtrl::MakeColumnMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("columnMenu"));
    const int shownCount = header_->count() - header_->hiddenSectionCount();
    for (int column = 0; column < header_->count(); ++column) {
        QAction* action =
            menu->addAction(model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        action->setCheckable(true);
        const bool shown = !header_->isSectionHidden(column);
        action->setChecked(shown);
        // The table always keeps a column to click on.
        action->setEnabled(!shown || shownCount > 1);
        connect(action, &QAction::toggled, this,
                [this, column](bool on) { SetColumnShown(column, on); });
    }
    return menu;
}

void CModuleListCtrl::ShowColumnMenu(const QPoint& position) {
    QMenu* menu = MakeColumnMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(header_->viewport()->mapToGlobal(position));
}

void CModuleListCtrl::OnSectionResized(int column, int newSize) {
    // Hiding a column resizes it to nothing; that is no width the user gave.
    if (layingOutColumns_ || newSize <= 0) return;
    userWidths_[column] = newSize;
    emit ColumnLayoutChanged();
}

}  // namespace fl
