#include "core/latest_notice.h"

#include <utility>

namespace fl {

bool LatestNotice::Offer(std::string text) {
    std::lock_guard lock(mutex_);
    text_ = std::move(text);
    if (outstanding_) return false;
    outstanding_ = true;
    return true;
}

std::string LatestNotice::Take() {
    std::lock_guard lock(mutex_);
    outstanding_ = false;
    return std::exchange(text_, {});
}

}  // namespace fl
