#include "ui/module_row_delegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>

namespace fl {

QSize ModuleRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem textOnly(option);
    initStyleOption(&textOnly, index);
    textOnly.features &= ~QStyleOptionViewItem::HasDecoration;
    textOnly.icon = QIcon();
    textOnly.decorationSize = QSize();
    const QStyle* style = option.widget != nullptr ? option.widget->style() : QApplication::style();
    size.setHeight(
        style->sizeFromContents(QStyle::CT_ItemViewItem, &textOnly, QSize(), option.widget)
            .height());
    return size;
}

void ModuleRowDelegate::initStyleOption(QStyleOptionViewItem* option,
                                        const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const int line = option->fontMetrics.height();
    option->decorationSize = option->decorationSize.boundedTo(QSize(line, line));
}

}  // namespace fl
