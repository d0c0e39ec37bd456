// Keeps the test's senders and the receivers on different cores. On a veth
// pair the sending process also does the kernel's delivery work, and the
// scheduler likes to wake a receiver on its waker's core; the two then take
// turns on one core, and a burst fills the receive buffer while the receiver
// waits for its turn. Real modules send from their own hardware.
#pragma once

#include <sched.h>
#include <sys/types.h>

#include <optional>

namespace bench {

struct CoreSplit {
    cpu_set_t receivers;  // the lower half of the cores this process may use
    cpu_set_t senders;    // the upper half
};

// Nothing when this process may use fewer than two cores.
std::optional<CoreSplit> SplitCores();

// Binds a thread (0: the calling one) or a single-threaded process to cores.
// Throws std::runtime_error when the kernel refuses.
void BindToCores(pid_t id, const cpu_set_t& cores);

}  // namespace bench
