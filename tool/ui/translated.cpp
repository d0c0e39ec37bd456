#include "ui/translated.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include "core/access_key.h"

namespace fl {
namespace {

// English and C are the catalog's own forms: digits without group separators,
// as the English texts have always had them ("65536", "4194304 bytes").
bool WritesPlainNumbers(const QLocale& locale) {
    return locale.language() == QLocale::C || locale.language() == QLocale::English;
}

}  // namespace

QString Translated(const CatalogText& text) {
    if (text.context[0] == '\0') return QString::fromUtf8(text.english);
    return QCoreApplication::translate(text.context, text.english);
}

QString Translated(const Message& message) {
    QStringList args;
    for (const Message::Arg& arg : message.Args()) {
        switch (arg.kind) {
            case Message::Arg::Kind::Verbatim:
                args << QString::fromStdString(arg.verbatim);
                break;
            case Message::Arg::Kind::Number:
                args << LocaleNumber(arg.number);
                break;
            case Message::Arg::Kind::Sentence:
                args << Translated(arg.sentence.front());
                break;
        }
    }
    return FillPlaceholders(Translated(message.Pattern()), args);
}

QString KeyedLabel(const CatalogText& label, char accessKey) {
    const QString text = Translated(label);
    if (text.contains(QLatin1Char('&'))) return text;
    return QString::fromStdString(WithAccessKey(text.toStdString(), accessKey));
}

QString LabelName(const CatalogText& label) {
    QString text = Translated(label);
    // "(&H)" after a text without the letter, as Chinese labels carry their key.
    qsizetype mark = text.indexOf(QLatin1String("(&"));
    if (mark >= 0 && mark + 3 < text.size() && text[mark + 3] == QLatin1Char(')')) {
        text.remove(mark, 4);
        for (; mark > 0 && text[mark - 1].isSpace(); --mark) text.remove(mark - 1, 1);
    }
    text.remove(QLatin1Char('&'));
    return QString::fromStdString(LabelName(text.toStdString()));
}

QString LocaleDateTime(const QDateTime& local) {
    const QLocale locale;
    if (WritesPlainNumbers(locale)) return local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           LocaleTime(local.time());
}

QString LocaleTime(const QTime& time) {
    const QLocale locale;
    if (WritesPlainNumbers(locale)) return time.toString(QStringLiteral("HH:mm:ss"));
    // The locale's long time without its zone: every time shown is this computer's own.
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return locale.toString(time, format.trimmed());
}

QString LocaleNumber(std::int64_t number) {
    const QLocale locale;
    if (WritesPlainNumbers(locale)) return QString::number(number);
    return locale.toString(static_cast<qlonglong>(number));
}

QString FillPlaceholders(const QString& pattern, const QStringList& args) {
    QString out;
    out.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar next = i + 1 < pattern.size() ? pattern[i + 1] : QChar();
        const int index = next.unicode() - '1';
        if (pattern[i] == QLatin1Char('%') && index >= 0 && index < 9 && index < args.size()) {
            out += args[index];
            ++i;
            continue;
        }
        out += pattern[i];
    }
    return out;
}

}  // namespace fl
