/*
 * Gives every message one of two ends, a ShownMessage handed to the answerer or a modal Qt box,
 * and returns only once that has finished.
 */
#include "ui/message_box.h"

#include <QMessageBox>

namespace fl {
namespace {

QMessageBox::Icon ToQtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Exclamation:
            return QMessageBox::Warning;
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Information:
            break;
    }
    // Information leaves the switch by its break, so it ends here together with a value outside
    // the enum.
    return QMessageBox::Information;
}

}  // namespace

void ShowMessage(const MessageAnswerer& answerer, QWidget* parent, const char* caption,
                 const char* text, MessageIcon icon) {
    if (answerer) {
        answerer(ShownMessage{caption, text, icon});
        return;
    }
    QMessageBox box(ToQtIcon(icon), QString::fromUtf8(caption), QString::fromUtf8(text),
                    QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace fl
