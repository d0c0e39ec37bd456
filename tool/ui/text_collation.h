// The user's text collation for the module table: locale-aware and
// case-sensitive. Under the C/POSIX locale, whose collation is plain byte order
// ("Banana" before "apple"), English collation is used instead.
#pragma once

#include <QLocale>

#include "core/row_order.h"

namespace fl {

// The locale whose collation orders texts for a user of locale `user`.
QLocale CollationLocale(const QLocale& user);

// Case-sensitive comparison of UTF-8 texts under the collation of `locale`.
TextComparer MakeTextComparer(const QLocale& locale);

// MakeTextComparer(CollationLocale(the system's locale)).
TextComparer UserTextComparer();

}  // namespace fl
