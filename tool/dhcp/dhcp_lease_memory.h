// What the DHCP responder remembers of the addresses of 10.200.1.0/24 it has
// offered and leased, and of those a client declined because another host
// answered there: one slot per address, so it never holds more than 256
// entries whatever the clients send. Plain data: the decision reads it and
// says what to change, the responder's loop applies the change.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

namespace fl {

using DhcpClock = std::chrono::steady_clock;
using DhcpHardwareAddress = std::array<std::uint8_t, 6>;

enum class DhcpHold {
    Offered,   // offered to client, not yet requested
    Leased,    // acknowledged to client
    Declined,  // client found another host using it
};

struct DhcpHolding {
    DhcpHold hold = DhcpHold::Offered;
    DhcpHardwareAddress client{};
    DhcpClock::time_point until{};
};

// One request's change: client's offer or lease is forgotten, then, when
// address is given, it is held as holding says.
struct DhcpMemoryChange {
    DhcpHardwareAddress client{};
    std::optional<std::uint8_t> address;  // the last number of 10.200.1.n
    DhcpHolding holding;
};

class DhcpLeaseMemory {
  public:
    // The address offered or leased to client that has not run out by now.
    [[nodiscard]] std::optional<std::uint8_t> AddressOf(const DhcpHardwareAddress& client,
                                                        DhcpClock::time_point now) const;
    // Who holds address n by now; nothing when it is free.
    [[nodiscard]] const DhcpHolding* Holder(std::uint8_t address, DhcpClock::time_point now) const;
    // Of the addresses only offered, not leased, the one offered longest ago.
    [[nodiscard]] std::optional<std::uint8_t> OldestOffer(DhcpClock::time_point now) const;

    void Apply(const DhcpMemoryChange& change);

  private:
    std::array<std::optional<DhcpHolding>, 256> slots_{};
};

}  // namespace fl
