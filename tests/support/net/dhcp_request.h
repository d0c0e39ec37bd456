// DHCP requests made by hand, for what the real clients never send (a module
// asking for an address another module holds) and for many clients at once,
// and the client's side of the conversation inside a segment.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "topology.h"

namespace fl::test {

// A DHCPREQUEST from the hardware address mac for 10.200.1.last.
std::vector<std::uint8_t> DhcpRequestFor(const std::array<std::uint8_t, 6>& mac, std::uint8_t last);

// A DHCPDISCOVER from the hardware address mac with transaction id xid.
std::vector<std::uint8_t> DhcpDiscoverFor(const std::array<std::uint8_t, 6>& mac,
                                          std::uint32_t xid);

// Broadcasts packet to port 67 from inside segment, through its end of the
// veth pair; fails the test when it can't be sent.
void BroadcastDhcpFrom(const Segment& segment, const std::vector<std::uint8_t>& packet);

// What a reply says, read at the standard offsets.
struct DhcpReplySeen {
    std::uint32_t xid = 0;
    std::array<std::uint8_t, 6> client{};
    std::array<std::uint8_t, 4> yiaddr{};
    std::uint8_t messageType = 0;  // option 53; 0 when absent
};
std::optional<DhcpReplySeen> ReadDhcpReply(const std::vector<std::uint8_t>& datagram);

// A socket inside segment on the client port 68, tied to its eth0, with a
// receive buffer for thousands of replies: sends requests as broadcasts to
// port 67 and takes the replies. Usable from any thread. Throws
// std::runtime_error when it can't be opened.
class DhcpClientPort {
  public:
    explicit DhcpClientPort(const Segment& segment);
    ~DhcpClientPort();
    DhcpClientPort(const DhcpClientPort&) = delete;
    DhcpClientPort& operator=(const DhcpClientPort&) = delete;

    // False when the send failed (a full send buffer under a flood).
    bool Send(const std::vector<std::uint8_t>& packet) const;
    // The next datagram, or nothing when none came within limit.
    std::optional<std::vector<std::uint8_t>> Receive(std::chrono::milliseconds limit) const;
    // Throws away every datagram waiting; gives how many.
    int Discard() const;

  private:
    int fd_ = -1;
};

}  // namespace fl::test
