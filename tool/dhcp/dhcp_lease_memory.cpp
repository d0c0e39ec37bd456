#include "dhcp/dhcp_lease_memory.h"

namespace fl {
namespace {

bool Current(const std::optional<DhcpHolding>& slot, DhcpClock::time_point now) {
    return slot && slot->until > now;
}

bool Gives(const DhcpHolding& holding) { return holding.hold != DhcpHold::Declined; }

}  // namespace

std::optional<std::uint8_t> DhcpLeaseMemory::AddressOf(const DhcpHardwareAddress& client,
                                                       DhcpClock::time_point now) const {
    for (std::size_t n = 0; n < slots_.size(); ++n) {
        const std::optional<DhcpHolding>& slot = slots_[n];
        if (Current(slot, now) && Gives(*slot) && slot->client == client) {
            return static_cast<std::uint8_t>(n);
        }
    }
    return std::nullopt;
}

const DhcpHolding* DhcpLeaseMemory::Holder(std::uint8_t address, DhcpClock::time_point now) const {
    const std::optional<DhcpHolding>& slot = slots_[address];
    return Current(slot, now) ? &*slot : nullptr;
}

std::optional<std::uint8_t> DhcpLeaseMemory::OldestOffer(DhcpClock::time_point now) const {
    std::optional<std::uint8_t> oldest;
    for (std::size_t n = 0; n < slots_.size(); ++n) {
        const std::optional<DhcpHolding>& slot = slots_[n];
        if (!Current(slot, now) || slot->hold != DhcpHold::Offered) continue;
        // Offers all last equally long: the one running out first was made first.
        if (!oldest || slot->until < slots_[*oldest]->until) oldest = static_cast<std::uint8_t>(n);
    }
    return oldest;
}

void DhcpLeaseMemory::Apply(const DhcpMemoryChange& change) {
    for (std::optional<DhcpHolding>& slot : slots_) {
        if (slot && Gives(*slot) && slot->client == change.client) slot.reset();
    }
    if (change.address) slots_[*change.address] = change.holding;
}

}  // namespace fl
