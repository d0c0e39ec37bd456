// The catalog's texts as the window shows them: translated into the user's
// language, numbers written as the user's locale writes them. In an English,
// C or POSIX locale the texts are the catalog's English, numbers plain digits.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

#include "core/catalog_text.h"
#include "core/message.h"

namespace fl {

QString Translated(const CatalogText& text);
QString Translated(const Message& message);

// A label's text with its access key: the one the translator marked with
// "&", or else the first accessKey in the text, as core's WithAccessKey.
QString KeyedLabel(const CatalogText& label, char accessKey);
// What a screen reader calls the field of the label: its text without the
// access key's mark and the closing colon.
QString LabelName(const CatalogText& label);

// A date and time as the user's locale writes them with seconds; in English,
// C and POSIX as the tool has always written them, "2027-01-03 14:05:09".
QString LocaleDateTime(const QDateTime& local);

// A time of day as the user's locale writes it with seconds; "14:05:09" in
// English, C and POSIX.
QString LocaleTime(const QTime& time);

// The number as the user's locale writes it in a sentence.
QString LocaleNumber(std::int64_t number);

// pattern with %1 .. %9 replaced by args in one pass, as FillPlaceholders
// does for English.
QString FillPlaceholders(const QString& pattern, const QStringList& args);

}  // namespace fl
