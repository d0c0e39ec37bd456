#include "cpu_time.h"

#include <time.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {
namespace {

std::int64_t ToNs(const timespec& value) {
    return static_cast<std::int64_t>(value.tv_sec) * 1'000'000'000 + value.tv_nsec;
}

// The kernel's clock id for the scheduler CPU time of one thread (what
// pthread_getcpuclockid builds): a thread started inside the library has no
// pthread_t we could ask for, only its id.
clockid_t ThreadCpuClock(pid_t tid) {
    constexpr clockid_t kPerThread = 4;
    constexpr clockid_t kSchedulerTime = 2;
    return static_cast<clockid_t>((~static_cast<clockid_t>(tid)) * 8) | kPerThread | kSchedulerTime;
}

}  // namespace

std::optional<std::int64_t> ThreadCpuNs(pid_t tid) {
    timespec value{};
    if (clock_gettime(ThreadCpuClock(tid), &value) != 0) return std::nullopt;
    return ToNs(value);
}

std::int64_t ProcessCpuNs() {
    timespec value{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &value);
    return ToNs(value);
}

MachineTicks ReadMachineTicks() {
    std::ifstream file("/proc/stat");
    std::string label;
    file >> label;
    MachineTicks ticks;
    // user nice system idle iowait irq softirq steal: idle and iowait are not busy.
    for (int column = 0; column < 8; ++column) {
        std::uint64_t value = 0;
        if (!(file >> value)) break;
        ticks.total += value;
        if (column != 3 && column != 4) ticks.busy += value;
    }
    return ticks;
}

double BusyShare(const MachineTicks& before, const MachineTicks& after) {
    const std::uint64_t total = after.total - before.total;
    if (total == 0) return 0;
    return static_cast<double>(after.busy - before.busy) / static_cast<double>(total);
}

}  // namespace bench
