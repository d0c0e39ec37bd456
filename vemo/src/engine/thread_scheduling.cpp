#include "engine/thread_scheduling.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace vemo {
namespace {

// The kernel's struct sched_attr, which the C library declares nowhere.
struct SchedulingAttributes {
    std::uint32_t size;
    std::uint32_t sched_policy;
    std::uint64_t sched_flags;
    std::int32_t sched_nice;
    std::uint32_t sched_priority;
    std::uint64_t sched_runtime;  // for SCHED_OTHER: the slice asked for, in ns
    std::uint64_t sched_deadline;
    std::uint64_t sched_period;
};

// The shortest slice the kernel grants.
constexpr std::uint64_t kSliceNs = 100'000;

}  // namespace

bool RunsRealTime() noexcept {
    const int policy = sched_getscheduler(0);
    return policy == SCHED_FIFO || policy == SCHED_RR;
}

void RequestShortSlices() noexcept {
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);  // this thread's, on Linux
    if (nice == -1 && errno != 0) return;
    SchedulingAttributes attributes{};
    attributes.size = sizeof attributes;
    attributes.sched_policy = SCHED_OTHER;
    attributes.sched_nice = nice;
    attributes.sched_runtime = kSliceNs;
    (void)syscall(SYS_sched_setattr, 0, &attributes, 0U);
}

}  // namespace vemo
