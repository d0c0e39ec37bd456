// Hands the newest of a worker thread's notices to the window through at
// most one outstanding posted call, however fast they come: the DHCP
// responder answers a flood of refused requests at the machine's limit, and
// one call per refusal would pile up in the window's event queue. Only the
// newest matters: the notice line shows one at a time.
#pragma once

#include <mutex>
#include <string>

namespace fl {

class LatestNotice {
  public:
    // Worker thread: keeps text in place of any not yet taken. True when the
    // caller must post a call that takes it, because none is outstanding.
    bool Offer(std::string text);
    // Window thread, in the posted call: the newest text; the next Offer
    // asks for a post again.
    std::string Take();

  private:
    std::mutex mutex_;
    std::string text_;
    bool outstanding_ = false;
};

}  // namespace fl
