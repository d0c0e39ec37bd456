// Switches the calling thread's locale to US English (where the system has
// it) for the object's lifetime and puts the previous one back afterwards.
// The rest of the program keeps its locale.
#pragma once

#include <locale.h>

namespace fl {

class ScopedThreadLocale {
  public:
    ScopedThreadLocale();
    ~ScopedThreadLocale();
    ScopedThreadLocale(const ScopedThreadLocale&) = delete;
    ScopedThreadLocale& operator=(const ScopedThreadLocale&) = delete;

    // Whether US English was found and is in force.
    [[nodiscard]] bool Switched() const { return chosen_ != nullptr; }

  private:
    locale_t saved_;
    locale_t chosen_ = nullptr;
};

}  // namespace fl
