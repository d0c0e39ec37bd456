// What the responder answers to one request: a plain function of the
// request's bytes, the address of the adapter it came in on, what the
// responder remembers of earlier offers and leases, and the time. It changes
// nothing itself: it says what to send, what to remember and, when a module
// gets no address, why.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "dhcp/dhcp_lease_memory.h"
#include "dhcp/dhcp_message.h"

namespace fl {

// Lease time given with every OFFER and ACK of an address. Clients need one (a
// client without it refuses the lease); a day keeps a recovered module
// reachable through a working day after the responder has been switched off.
inline constexpr std::uint32_t kDhcpLeaseSeconds = 86400;

// How long an offer that was not requested keeps its address from other
// clients: a client requests within seconds of the offer.
inline constexpr std::chrono::seconds kDhcpOfferHeld{120};

// The first three bytes of the hardware address of the module family: a build
// constant (FL_DHCP_VENDOR_PREFIX), never a run-time setting.
const std::array<std::uint8_t, 3>& DhcpVendorPrefix();

// A module that asked and was given no address, and why, for people.
struct DhcpRefusal {
    DhcpHardwareAddress client{};
    std::string reason;
};

struct DhcpDecision {
    // The encoded 300-byte reply, or nothing when the request gets none.
    std::optional<std::array<std::uint8_t, kDhcpReplySize>> reply;
    std::optional<DhcpMemoryChange> remember;
    std::optional<DhcpRefusal> refusal;
};

// adapterAddress is the local address of the arrival adapter; it becomes the
// server identifier (left out when all zero) and is never offered.
DhcpDecision DecideDhcpReply(const std::uint8_t* data, std::size_t size,
                             const Ipv4Bytes& adapterAddress, const DhcpLeaseMemory& memory,
                             DhcpClock::time_point now);

// "02-1A-2B-3C-4D-05", as the tool writes MACs.
std::string FormatDhcpClient(const DhcpHardwareAddress& client);

// "no address for 02-1A-2B-3C-4D-05: REASON", as the window and vemo dhcp tell it.
std::string DescribeDhcpRefusal(const DhcpRefusal& refusal);

}  // namespace fl
