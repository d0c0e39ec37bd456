/*
 * The locale is switched for the calling thread alone, so an object must be destroyed on the
 * thread that created it.
 */
#include "platform/scoped_thread_locale.h"

#include <initializer_list>

namespace fl {

ScopedThreadLocale::ScopedThreadLocale() : saved_(uselocale(nullptr)) {
    for (const char* name : {"en_US.UTF-8", "en_US.utf8", "en_US"}) {
        chosen_ = newlocale(LC_ALL_MASK, name, nullptr);
        if (chosen_ != nullptr) break;
    }
    if (chosen_ != nullptr && uselocale(chosen_) == nullptr) {
        freelocale(chosen_);
        chosen_ = nullptr;
    }
}

ScopedThreadLocale::~ScopedThreadLocale() {
    // Put back first, because a locale in use must not be freed.
    uselocale(saved_);
    if (chosen_ != nullptr) freelocale(chosen_);
}

}  // namespace fl
