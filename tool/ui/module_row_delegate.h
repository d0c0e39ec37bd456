// Draws the module table's cells: a row with the warning mark stands as high
// as one without, the mark drawn no taller than a line of the row's text.
#pragma once

#include <QStyledItemDelegate>

namespace fl {

class ModuleRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // As wide as the cell needs, as high as its text alone.
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const override;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace fl
