// A DHCP request made by hand, for what the real clients never send: a
// module asking for an address another module holds.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "topology.h"

namespace fl::test {

// A DHCPREQUEST from the hardware address mac for 10.200.1.last.
std::vector<std::uint8_t> DhcpRequestFor(const std::array<std::uint8_t, 6>& mac, std::uint8_t last);

// Broadcasts packet to port 67 from inside segment, through its end of the
// veth pair; fails the test when it can't be sent.
void BroadcastDhcpFrom(const Segment& segment, const std::vector<std::uint8_t>& packet);

}  // namespace fl::test
