// CPU time of this process and of single threads by their thread id, in
// nanoseconds, for the idle-cost figures.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace bench {

// CPU time consumed by a thread of this process so far; nothing when it has ended.
std::optional<std::int64_t> ThreadCpuNs(pid_t tid);

std::int64_t ProcessCpuNs();

// The whole machine's CPU ticks (first line of /proc/stat), to tell how busy
// other programs kept it while the benchmark ran.
struct MachineTicks {
    std::uint64_t busy = 0;
    std::uint64_t total = 0;
};
MachineTicks ReadMachineTicks();
// Share of all cores busy between two readings, 0 to 1.
double BusyShare(const MachineTicks& before, const MachineTicks& after);

}  // namespace bench
