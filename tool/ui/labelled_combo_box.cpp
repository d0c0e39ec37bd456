/*
 * Gives CLabelledComboBox its own accessible interface, which the first box built registers with
 * the toolkit through a factory.
 */
#include "ui/labelled_combo_box.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <mutex>

namespace fl {
namespace {

class AccessibleLabelledComboBox : public QAccessibleWidget {
  public:
    explicit AccessibleLabelledComboBox(QComboBox* box)
        : QAccessibleWidget(box, QAccessible::ComboBox) {}

    [[nodiscard]] QString text(QAccessible::Text what) const override {
        const auto* box = static_cast<const QComboBox*>(widget());
        if (what == QAccessible::Value) return box->currentText();
        // Without an accessible name set, the question goes on to the base class, as do all other
        // kinds of text.
        if (what == QAccessible::Name && !box->accessibleName().isEmpty()) {
            return box->accessibleName();
        }
        return QAccessibleWidget::text(what);
    }
};

QAccessibleInterface* MakeAccessible(const QString& className, QObject* object) {
    // The factory is asked about other classes too; null leaves those to the toolkit's other
    // factories.
    if (className != QLatin1String(CLabelledComboBox::staticMetaObject.className())) {
        return nullptr;
    }
    return new AccessibleLabelledComboBox(static_cast<CLabelledComboBox*>(object));
}

}  // namespace

CLabelledComboBox::CLabelledComboBox(QWidget* parent) : QComboBox(parent) {
    // The factory list belongs to the whole process, so one registration serves every later box.
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(MakeAccessible); });
}

}  // namespace fl
