#include "ui/window_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace fl {
namespace {

// "de-DE" as the .qm files spell it: "de_DE".
QString FileLanguage(QString language) {
    return language.replace(QLatin1Char('-'), QLatin1Char('_'));
}

bool IsEnglish(const QString& language) {
    return language == QLatin1String("C") || language == QLatin1String("POSIX") ||
           language == QLatin1String("en") || language.startsWith(QLatin1String("en_")) ||
           language.startsWith(QLatin1String("en-"));
}

}  // namespace

WindowLanguage::WindowLanguage(const QStringList& languages) {
    for (const QString& language : languages) {
        if (IsEnglish(language)) break;
        // Tries "fendal-ladrin_zh_Hans_CN", then less and less of the name.
        if (tool_.load(QStringLiteral("fendal-ladrin_") + FileLanguage(language),
                       QString::fromLatin1(kTranslationsFolder))) {
            language_ = tool_.language();
            break;
        }
    }
    if (language_.isEmpty()) return;
    QCoreApplication::installTranslator(&tool_);
    if (qt_.load(QStringLiteral("qtbase_") + FileLanguage(language_),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&qt_);
        qtInstalled_ = true;
    }
}

WindowLanguage::~WindowLanguage() {
    if (language_.isEmpty()) return;
    QCoreApplication::removeTranslator(&tool_);
    if (qtInstalled_) QCoreApplication::removeTranslator(&qt_);
}

}  // namespace fl
