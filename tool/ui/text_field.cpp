#include "ui/text_field.h"

#include <QByteArray>
#include <QLineEdit>
#include <QValidator>
#include <algorithm>
#include <cstring>

#include "crypto/secure_wipe.h"

namespace fl {
namespace {

constexpr int kMaxTextLength = VEMO_TEXT_FIELD_SIZE - 1;

// The texts travel as UTF-8 bytes in 128-byte fields: refusing a character
// that would not fit keeps a password from being cut short unnoticed.
class TextFieldValidator : public QValidator {
  public:
    using QValidator::QValidator;

    State validate(QString& input, int& /*position*/) const override {
        QByteArray bytes = input.toUtf8();
        const bool fits = bytes.size() <= kMaxTextLength;
        SecureWipe(bytes.data(), static_cast<std::size_t>(bytes.size()));
        return fits ? Acceptable : Invalid;
    }
};

}  // namespace

QLineEdit* MakeTextField(QWidget* parent, const char* objectName, bool masked) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(objectName));
    field->setMaxLength(kMaxTextLength);
    field->setValidator(new TextFieldValidator(field));
    if (masked) field->setEchoMode(QLineEdit::Password);
    return field;
}

void ReadText(const QLineEdit* field, char (&to)[VEMO_TEXT_FIELD_SIZE]) {
    QByteArray bytes = field->text().toUtf8();
    const std::size_t size =
        std::min(static_cast<std::size_t>(bytes.size()), static_cast<std::size_t>(kMaxTextLength));
    std::memcpy(to, bytes.constData(), size);
    to[size] = '\0';
    SecureWipe(bytes.data(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace fl
