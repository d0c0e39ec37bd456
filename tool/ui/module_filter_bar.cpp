/*
 * Ties a text field and a count label to the module list through signals. An edit goes from the
 * field's textChanged to the list's SetFilterText, and the list's ShownRowsChanged comes back to
 * rewrite the label, so the count follows the rows and not the typing. The two shortcuts touch
 * only the field; clearing it reaches the list by that same path.
 */
#include "ui/module_filter_bar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "core/module_fields.h"
#include "core/row_filter.h"
#include "core/strings.h"
#include "ui/module_list_ctrl.h"
#include "ui/translated.h"

namespace fl {

CModuleFilterBar::CModuleFilterBar(CModuleListCtrl& list, QWidget* parent)
    : QWidget(parent), list_(list), field_(new QLineEdit(this)), count_(new QLabel(this)) {
    field_->setObjectName("moduleFilter");
    field_->setPlaceholderText(Translated(text::kFilterPlaceholder));
    // Whether those columns are shown or not.
    field_->setToolTip(Translated(Message(text::kFilterSearches).Sentence(SearchedHeadings())));
    field_->setAccessibleName(Translated(text::kFilterAccessibleName));
    field_->setClearButtonEnabled(true);
    // The clear button is a tool button of the field's own, named after its action.
    for (QAction* action : field_->actions()) {
        action->setText(Translated(text::kFilterClearAccessibleName));
    }
    for (QToolButton* button : field_->findChildren<QToolButton*>()) {
        button->setAccessibleName(Translated(text::kFilterClearAccessibleName));
    }
    count_->setObjectName("moduleCount");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch factors share the width about 3 to 2: of 500 pixels the field gets about 300, as
    // far as size limits allow.
    layout->addWidget(field_, 3);
    layout->addWidget(count_, 2);
    connect(field_, &QLineEdit::textChanged, &list_, &CModuleListCtrl::SetFilterText);
    connect(&list_, &CModuleListCtrl::ShownRowsChanged, this, &CModuleFilterBar::ShowCount);
    // Fills the label now, as ShownRowsChanged comes only with a later change.
    ShowCount();

    // Anywhere in the window: Ctrl+F to filter, Escape to show every row again.
    auto* focus = new QAction(this);
    focus->setShortcut(QKeySequence::Find);
    connect(focus, &QAction::triggered, this, &CModuleFilterBar::FocusFilter);
    auto* clear = new QAction(this);
    clear->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(clear, &QAction::triggered, this, &CModuleFilterBar::ClearFilter);
    for (QAction* action : {focus, clear}) {
        action->setShortcutContext(Qt::WindowShortcut);
        // The shortcut works only once its action belongs to a widget.
        addAction(action);
    }
}

void CModuleFilterBar::FocusFilter() {
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
}

// An already empty field sends no textChanged, so the list is left alone.
void CModuleFilterBar::ClearFilter() { field_->clear(); }

void CModuleFilterBar::ShowCount() {
    count_->setText(Translated(FilterCountText(static_cast<std::size_t>(list_.RowCount()),
                                               static_cast<std::size_t>(list_.TotalRowCount()))));
}

}  // namespace fl
