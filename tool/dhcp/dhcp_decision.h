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

// Why a module was given no address: every address is taken, or it asked
// for one it can't have (for the reason named) and is told to take another.
enum class DhcpRefusalReason {
    EveryAddressTaken,
    AskedForAnother,
    AskedForNetwork,
    AskedForBroadcast,
    AskedForServers,
    AskedForDeclined,
    AskedForLeased,
    AskedForOffered,
};

// A module that asked and was given no address, and why. The window words it
// in the user's language, so it carries the parts rather than the sentence.
struct DhcpRefusal {
    DhcpHardwareAddress client{};
    DhcpRefusalReason why = DhcpRefusalReason::EveryAddressTaken;
    Ipv4Bytes asked{};             // the address it asked for
    Ipv4Bytes given{};             // the address it is given instead
    DhcpHardwareAddress holder{};  // who declined, leases or was offered asked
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

// "10.200.1.5".
std::string FormatDhcpAddress(const Ipv4Bytes& address);

// Why, in English: "it asked for 10.200.1.5, which is leased to 02-1A-2B-3C-4D-05;
// it is given 10.200.1.7".
std::string DhcpRefusalReasonText(const DhcpRefusal& refusal);

// "no address for 02-1A-2B-3C-4D-05: REASON", as vemo dhcp tells it.
std::string DescribeDhcpRefusal(const DhcpRefusal& refusal);

}  // namespace fl
