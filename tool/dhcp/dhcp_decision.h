// What the responder answers to one request: a plain function of the request's
// bytes and the address of the adapter it came in on, with no state kept
// between requests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "dhcp/dhcp_message.h"

namespace fl {

// Lease time given with every OFFER and ACK of an address. Clients need one (a
// client without it refuses the lease); a day keeps a recovered module
// reachable through a working day after the responder has been switched off.
inline constexpr std::uint32_t kDhcpLeaseSeconds = 86400;

// The first three bytes of the hardware address of the module family: a build
// constant (FL_DHCP_VENDOR_PREFIX), never a run-time setting.
const std::array<std::uint8_t, 3>& DhcpVendorPrefix();

// The encoded 300-byte reply to the datagram, or nothing when it gets none.
// adapterAddress is the local address of the arrival adapter; it becomes the
// server identifier (left out when all zero).
std::optional<std::array<std::uint8_t, kDhcpReplySize>> DecideDhcpReply(
    const std::uint8_t* data, std::size_t size, const Ipv4Bytes& adapterAddress);

}  // namespace fl
