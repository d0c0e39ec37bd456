/*
 * Each comparer carries its own configured QCollator, built for the locale CollationLocale picks
 * or one the caller passes.
 */
#include "ui/text_collation.h"

#include <QCollator>
#include <QString>

namespace fl {

QLocale CollationLocale(const QLocale& user) {
    if (user.language() == QLocale::C) return QLocale(QLocale::English, QLocale::UnitedStates);
    return user;
}

TextComparer MakeTextComparer(const QLocale& locale) {
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseSensitive);
    // Digits compare one by one, so "10" sorts before "9".
    collator.setNumericMode(false);
    // Captured by value: the comparer outlives the local collator.
    return [collator](std::string_view a, std::string_view b) {
        // The size is passed because a string_view need not end with a zero byte.
        return collator.compare(QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size())),
                                QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())));
    };
}

TextComparer UserTextComparer() { return MakeTextComparer(CollationLocale(QLocale::system())); }

}  // namespace fl
