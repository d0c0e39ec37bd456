// A module's side for the latency run: timed scan answers broadcast one at a
// time with a fixed gap, so that each one meets an idle receiver.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace bench {

struct PacedSendResult {
    std::size_t sent = 0;
    std::size_t failed = 0;
};

// Broadcasts count answers to port 3250 out of device, one every gap (short
// gaps are kept by spinning, which takes the core meanwhile). Runs on
// the calling thread, which must be in the namespace that holds device.
// Throws std::runtime_error when the socket can't be set up.
PacedSendResult SendPacedAnswers(const std::string& device, std::size_t count,
                                 std::chrono::microseconds gap);

}  // namespace bench
