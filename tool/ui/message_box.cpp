/*
 * Routes a message either to the caller's answerer, with its strings converted to std::string, or
 * to a modal QMessageBox that holds the caller until it is closed.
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
    // After the switch, so a value outside the enumerators also gets an icon.
    return QMessageBox::Information;
}

}  // namespace

void ShowMessage(const MessageAnswerer& answerer, QWidget* parent, const QString& caption,
                 const QString& text, MessageIcon icon) {
    if (answerer) {
        answerer(ShownMessage{caption.toStdString(), text.toStdString(), icon});
        return;
    }
    QMessageBox box(ToQtIcon(icon), caption, text, QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace fl
