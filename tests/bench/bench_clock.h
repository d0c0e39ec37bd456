// One clock for every timestamp of the benchmark: CLOCK_MONOTONIC reads the
// same in every network namespace, so a sender in a segment and a receiver in
// the host compare their readings directly.
#pragma once

#include <time.h>

#include <cstdint>

namespace bench {

inline std::int64_t MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace bench
