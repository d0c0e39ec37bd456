// Hands the newest of a worker thread's notices to the window through at
// most one outstanding posted call, however fast they come: the DHCP
// responder answers a flood of refused requests at the machine's limit, and
// one call per refusal would pile up in the window's event queue. Only the
// newest matters: the notice line shows one at a time. A notice is a text, or
// what the window words in the user's language once it takes it.
#pragma once

#include <mutex>
#include <string>
#include <utility>

namespace fl {

template <typename Notice = std::string>
class LatestNotice {
  public:
    // Worker thread: keeps notice in place of any not yet taken. True when the
    // caller must post a call that takes it, because none is outstanding.
    bool Offer(Notice notice) {
        std::lock_guard lock(mutex_);
        notice_ = std::move(notice);
        if (outstanding_) return false;
        outstanding_ = true;
        return true;
    }
    // Window thread, in the posted call: the newest notice; the next Offer
    // asks for a post again.
    Notice Take() {
        std::lock_guard lock(mutex_);
        outstanding_ = false;
        return std::exchange(notice_, {});
    }

  private:
    std::mutex mutex_;
    Notice notice_{};
    bool outstanding_ = false;
};

}  // namespace fl
