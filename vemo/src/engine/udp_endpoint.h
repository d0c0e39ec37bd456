// One UDP endpoint of the module protocol on port 3250: a socket that receives
// answers and sends requests to the limited broadcast address.
#pragma once

#include <netinet/in.h>

#include <cstddef>

namespace vemo {

class UdpEndpoint {
  public:
    // What one non-blocking receive found.
    enum class ReceiveStatus {
        Datagram,     // a datagram of 1 to capacity bytes is in the buffer
        Skipped,      // one datagram was consumed and is to be ignored (empty, too long, or EINTR)
        NothingMore,  // nothing waiting, or the socket can't be read
    };

    UdpEndpoint() noexcept = default;
    ~UdpEndpoint();
    UdpEndpoint(UdpEndpoint&& other) noexcept;
    UdpEndpoint& operator=(UdpEndpoint&& other) noexcept;
    UdpEndpoint(const UdpEndpoint&) = delete;
    UdpEndpoint& operator=(const UdpEndpoint&) = delete;

    // address: dotted IPv4 text (read as inet_addr reads it) of a local adapter,
    // or nullptr for any address. Gives a closed endpoint when the address is
    // not held by any interface or the socket can't be set up or bound.
    static UdpEndpoint Open(const char* address);

    bool IsOpen() const noexcept { return fd_ >= 0; }
    int Descriptor() const noexcept { return fd_; }

    // Sends the bytes to 255.255.255.255:3250 once; true when all went out.
    bool SendBroadcast(const void* data, std::size_t size) const noexcept;

    // Takes one waiting datagram without blocking. A datagram longer than
    // capacity is consumed and reported as Skipped, never cut short.
    ReceiveStatus Receive(char* buffer, std::size_t capacity, std::size_t& length) const noexcept;

    void Close() noexcept;

  private:
    int fd_ = -1;
    // Set for an endpoint on an adapter: every send names the adapter and its
    // address, so the broadcast leaves through that adapter with that source.
    unsigned int adapter_index_ = 0;
    in_addr adapter_address_{};
};

}  // namespace vemo
