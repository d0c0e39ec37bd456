// Looks at sockets from outside their owner: finds the library's endpoint
// among this process's descriptors (so the reference receiver asks for
// exactly its receive buffer, whatever the library sets) and samples how full
// a socket's receive queue gets during a burst.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace bench {

// This process's UDP socket on port 3250 tied to device; nothing when there is none.
std::optional<int> FindEndpointSocket(const std::string& device);

// Every such socket: an endpoint on an adapter has two (its address, and the
// device's broadcasts).
std::vector<int> EndpointSockets(const std::string& device);

// Bytes of buffer the datagrams waiting in the socket take; 0 when unknown.
std::uint32_t QueuedBytes(int fd) noexcept;

// The reported SO_RCVBUF of a socket (twice what was asked for).
int ReceiveBufferOf(int fd);

// Reads the sockets' receive-queue memory (SO_MEMINFO, summed) every 100 us
// on a thread of its own from construction to Stop(): the peak shows how near
// a burst came to the buffer's limit. An endpoint on an adapter has two
// sockets, and the answers may arrive on either.
class ReceiveQueueSampler {
  public:
    explicit ReceiveQueueSampler(std::vector<int> fds);
    ~ReceiveQueueSampler();
    ReceiveQueueSampler(const ReceiveQueueSampler&) = delete;
    ReceiveQueueSampler& operator=(const ReceiveQueueSampler&) = delete;

    void Stop();
    std::uint32_t peak_bytes() const { return peak_bytes_; }  // after Stop()

  private:
    std::vector<int> fds_;
    std::atomic<bool> stop_{false};
    std::uint32_t peak_bytes_ = 0;
    std::thread thread_;
};

}  // namespace bench
