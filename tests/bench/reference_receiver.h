// The bare reference receiver: one socket of the engine's kind (0.0.0.0:3250
// tied to a device, the same receive buffer) read by a minimal blocking loop
// that does nothing but count and timestamp. What it reaches is what the
// machine allows; the engine's figures are quoted against it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct BurstReception {
    std::size_t received = 0;
    std::int64_t last_ns = 0;           // clock reading at the last answer; 0 when none came
    std::int64_t longest_pause_ns = 0;  // between two answers
};

// What a receiver asks of the kernel for its receive buffer: bytes through
// SO_RCVBUF (cut to net.core.rmem_max), or past that cap with SO_RCVBUFFORCE
// (needs CAP_NET_ADMIN). The kernel grants twice the bytes either way.
struct BufferRequest {
    int bytes = 0;
    bool force = false;
};

// How a bare loop takes datagrams: one recv per datagram, or up to 64 per recvmmsg.
enum class BareLoop { Recv, Recvmmsg };

class ReferenceReceiver {
  public:
    // Must be built on a thread in the namespace that holds device. Throws
    // std::runtime_error.
    ReferenceReceiver(const std::string& device, BufferRequest buffer);
    ReferenceReceiver(const std::string& device, int receive_buffer_request)
        : ReferenceReceiver(device, BufferRequest{receive_buffer_request, false}) {}
    ~ReferenceReceiver();
    ReferenceReceiver(const ReferenceReceiver&) = delete;
    ReferenceReceiver& operator=(const ReferenceReceiver&) = delete;

    int Descriptor() const { return fd_; }

    // Broadcasts the library's scan request from this socket; gives the
    // clock reading right before the send.
    std::int64_t SendScan() const;

    // Counts answers until expected came or none came for quiet.
    BurstReception ReceiveBurst(std::size_t expected, std::chrono::milliseconds quiet) const;
    // The same with a blocking recvmmsg that takes whatever waits (up to 64)
    // once the first datagram is there.
    BurstReception ReceiveBurstBatched(std::size_t expected, std::chrono::milliseconds quiet) const;

    // Takes every datagram waiting in the socket without blocking, handing
    // each answer's text (closed by a zero byte) to handle when given; the
    // clock reading at the last one is in last_ns.
    BurstReception DrainWaiting(BareLoop loop,
                                const std::function<void(const char*)>& handle = {}) const;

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
