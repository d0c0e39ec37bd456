#include "ui/message_box.h"

#include <QMessageBox>
#include <utility>

namespace fl {
namespace {

std::function<void(const ShownMessage&)>& Answerer() {
    static std::function<void(const ShownMessage&)> answerer;
    return answerer;
}

QMessageBox::Icon ToQtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Exclamation:
            return QMessageBox::Warning;
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Information:
            break;
    }
    return QMessageBox::Information;
}

}  // namespace

void ShowMessage(QWidget* parent, const char* caption, const char* text, MessageIcon icon) {
    if (Answerer()) {
        Answerer()(ShownMessage{caption, text, icon});
        return;
    }
    QMessageBox box(ToQtIcon(icon), QString::fromUtf8(caption), QString::fromUtf8(text),
                    QMessageBox::Ok, parent);
    box.exec();
}

void SetMessageAnswerer(std::function<void(const ShownMessage&)> answerer) {
    Answerer() = std::move(answerer);
}

}  // namespace fl
