#include "ui/empty_table_hint.h"

#include <QEvent>

#include "core/strings.h"
#include "ui/module_list_ctrl.h"
#include "ui/translated.h"

namespace fl {
namespace {

constexpr int kMargin = 12;

}  // namespace

CEmptyTableHint::CEmptyTableHint(CModuleListCtrl& table) : QLabel(table.viewport()), table_(table) {
    setObjectName("emptyTableHint");
    setAccessibleName(Translated(text::kEmptyTableHintName));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setForegroundRole(QPalette::PlaceholderText);
    // The view keeps its clicks: a right click still opens no menu, a double click configures
    // nothing.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    table_.viewport()->installEventFilter(this);
    connect(&table_, &CModuleListCtrl::ShownRowsChanged, this, &CEmptyTableHint::Follow);
    Follow();
}

void CEmptyTableHint::SetHint(const QString& text) {
    setText(text);
    Follow();
}

bool CEmptyTableHint::eventFilter(QObject* watched, QEvent* event) {
    // A viewport sized while hidden gets its last size at showing without a resize.
    const bool resized = event->type() == QEvent::Resize || event->type() == QEvent::Show;
    if (watched == table_.viewport() && resized) Follow();
    return QLabel::eventFilter(watched, event);
}

void CEmptyTableHint::Follow() {
    setGeometry(table_.viewport()->rect().adjusted(kMargin, kMargin, -kMargin, -kMargin));
    setVisible(table_.TotalRowCount() == 0 && !text().isEmpty());
}

}  // namespace fl
