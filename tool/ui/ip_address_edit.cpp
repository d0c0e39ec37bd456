/*
 * Converts between a 32-bit address and dotted text in a line edit. The validator only blocks
 * input that can't become an address, so Address() has to cope with unfinished text.
 */
#include "ui/ip_address_edit.h"

#include <QStringList>
#include <QValidator>

namespace fl {

namespace {

// Accepts every text on the way to an address: at most four parts, each
// blank or up to three digits worth at most 255.
class IpAddressValidator : public QValidator {
  public:
    using QValidator::QValidator;

    // Never returns Intermediate: "10." is already Acceptable, so an unfinished address does not
    // hold back the field's editing signals.
    State validate(QString& input, int& /*position*/) const override {
        const QStringList parts = input.split(QLatin1Char('.'));
        if (parts.size() > 4) return Invalid;
        for (const QString& part : parts) {
            if (part.size() > 3) return Invalid;
            for (const QChar c : part) {
                if (c < QLatin1Char('0') || c > QLatin1Char('9')) return Invalid;
            }
            if (!part.isEmpty() && part.toInt() > 255) return Invalid;
        }
        return Acceptable;
    }
};

}  // namespace

CIpAddressEdit::CIpAddressEdit(QWidget* parent) : QLineEdit(parent) {
    setValidator(new IpAddressValidator(this));
    // Four numbers of three digits and three dots.
    setMaxLength(15);
}

void CIpAddressEdit::SetAddress(std::uint32_t address) {
    setText(QStringLiteral("%1.%2.%3.%4")
                .arg(address >> 24 & 0xFFu)
                .arg(address >> 16 & 0xFFu)
                .arg(address >> 8 & 0xFFu)
                .arg(address & 0xFFu));
}

std::uint32_t CIpAddressEdit::Address() const {
    const QStringList parts = text().split(QLatin1Char('.'));
    std::uint32_t address = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t number =
            i < parts.size() ? static_cast<std::uint32_t>(parts[i].toUInt()) & 0xFFu : 0u;
        address = address << 8 | number;
    }
    return address;
}

}  // namespace fl
