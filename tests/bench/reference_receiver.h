// The bare reference receiver: one socket of the engine's kind (0.0.0.0:3250
// tied to a device, the same receive buffer) read by a minimal blocking loop
// that does nothing but count and timestamp. What it reaches is what the
// machine allows; the engine's figures are quoted against it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct BurstReception {
    std::size_t received = 0;
    std::int64_t last_ns = 0;           // clock reading at the last answer; 0 when none came
    std::int64_t longest_pause_ns = 0;  // between two answers
};

class ReferenceReceiver {
  public:
    // receive_buffer_request: the SO_RCVBUF value to ask for. Must be built on
    // a thread in the namespace that holds device. Throws std::runtime_error.
    ReferenceReceiver(const std::string& device, int receive_buffer_request);
    ~ReferenceReceiver();
    ReferenceReceiver(const ReferenceReceiver&) = delete;
    ReferenceReceiver& operator=(const ReferenceReceiver&) = delete;

    int Descriptor() const { return fd_; }

    // Broadcasts the library's scan request from this socket; gives the
    // clock reading right before the send.
    std::int64_t SendScan() const;

    // Counts answers until expected came or none came for quiet.
    BurstReception ReceiveBurst(std::size_t expected, std::chrono::milliseconds quiet) const;

    // Receive-to-send delays of timed answers, until expected came or none
    // came for quiet.
    std::vector<std::int64_t> ReceiveTimed(std::size_t expected,
                                           std::chrono::milliseconds quiet) const;

    // Blocks in receive until Shutdown() (from another thread).
    void WaitUntilShutdown() const;
    void Shutdown() const;

  private:
    void SetTimeout(std::chrono::milliseconds timeout) const;

    int fd_ = -1;
};

}  // namespace bench
