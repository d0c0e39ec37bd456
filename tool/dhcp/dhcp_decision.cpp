#include "dhcp/dhcp_decision.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#ifndef FL_DHCP_VENDOR_PREFIX_BYTES
#error "FL_DHCP_VENDOR_PREFIX_BYTES must be set by the build (cache variable FL_DHCP_VENDOR_PREFIX)"
#endif

namespace fl {
namespace {

constexpr std::uint8_t kBootReply = 2;
constexpr Ipv4Bytes kSubnetMask{255, 255, 255, 0};
constexpr Ipv4Bytes kNoAddress{0, 0, 0, 0};
constexpr std::uint8_t kNetwork = 0;
constexpr std::uint8_t kBroadcast = 255;

Ipv4Bytes InSubnet(std::uint8_t n) { return {10, 200, 1, n}; }

bool InOurSubnet(const Ipv4Bytes& address) {
    return address[0] == 10 && address[1] == 200 && address[2] == 1;
}

// Which addresses the responder may hand out, and what it remembers of them.
class Addresses {
  public:
    Addresses(const Ipv4Bytes& adapter, const DhcpLeaseMemory& memory,
              const DhcpHardwareAddress& client, DhcpClock::time_point now)
        : adapter_(adapter), memory_(memory), client_(client), now_(now) {}

    // Whether address n can be the client's. Without the reason's text: the
    // search for an address asks this of up to 256 addresses per request.
    [[nodiscard]] bool Usable(std::uint8_t n) const {
        if (n == kNetwork || n == kBroadcast) return false;
        if (InOurSubnet(adapter_) && adapter_[3] == n) return false;
        const DhcpHolding* holder = memory_.Holder(n, now_);
        return holder == nullptr ||
               (holder->hold != DhcpHold::Declined && holder->client == client_);
    }

    // Why address n can't be the client's, into refusal; AskedForAnother when it can.
    void TellWhyUnusable(std::uint8_t n, DhcpRefusal& refusal) const {
        using Reason = DhcpRefusalReason;
        refusal.why = Reason::AskedForAnother;
        if (Usable(n)) return;
        if (n == kNetwork) {
            refusal.why = Reason::AskedForNetwork;
        } else if (n == kBroadcast) {
            refusal.why = Reason::AskedForBroadcast;
        } else if (InOurSubnet(adapter_) && adapter_[3] == n) {
            refusal.why = Reason::AskedForServers;
        } else {
            const DhcpHolding& holder = *memory_.Holder(n, now_);
            refusal.holder = holder.client;
            refusal.why = holder.hold == DhcpHold::Declined ? Reason::AskedForDeclined
                          : holder.hold == DhcpHold::Leased ? Reason::AskedForLeased
                                                            : Reason::AskedForOffered;
        }
    }

    // The client's address: the one it holds already; else 10.200.1.n from
    // its MAC's last byte where that can be given; else the next one up that
    // can; else the oldest offer nobody requested. Nothing when every
    // address is leased or in use.
    [[nodiscard]] std::optional<std::uint8_t> Choose() const {
        if (const std::optional<std::uint8_t> held = memory_.AddressOf(client_, now_)) {
            if (Usable(*held)) return held;
        }
        const std::uint8_t own = client_[5];
        for (int step = 0; step < 256; ++step) {
            const auto n = static_cast<std::uint8_t>(own + step);
            if (Usable(n)) return n;
        }
        return memory_.OldestOffer(now_);
    }

  private:
    Ipv4Bytes adapter_;
    const DhcpLeaseMemory& memory_;
    DhcpHardwareAddress client_;
    DhcpClock::time_point now_;
};

// Which reply a request type gets. Only DISCOVER and REQUEST lead to an
// address. A DHCPINFORM client has its address already and asks only for
// parameters: it gets an ACK without an address, lease time or mask (the mask
// of its own network is not ours to know). DECLINE and RELEASE are never
// answered by a server (they only change what is remembered); neither are the
// server-side types, unknown types, nor a message without a type (plain
// BOOTP), which could not read a DHCP reply.
struct ReplyKind {
    std::uint8_t type;
    bool givesAddress;
};

std::optional<ReplyKind> ChooseReply(const DhcpMessage& request, const Ipv4Bytes& offered) {
    if (!request.messageType.present) return std::nullopt;
    switch (request.messageType.value) {
        case kDhcpDiscover:
            return ReplyKind{kDhcpOffer, true};
        case kDhcpRequest:
            if (request.requestedAddress.present && request.requestedAddress.value != offered) {
                return ReplyKind{kDhcpNak, true};
            }
            return ReplyKind{kDhcpAck, true};
        case kDhcpInform:
            return ReplyKind{kDhcpAck, false};
        default:
            return std::nullopt;
    }
}

// DECLINE: the client found another host at the address it was given, which
// is then given to nobody for a lease time. RELEASE: the client gives its
// address back.
std::optional<DhcpMemoryChange> ClientGivesBack(const DhcpMessage& request,
                                                const DhcpHardwareAddress& client,
                                                DhcpClock::time_point now) {
    if (!request.messageType.present) return std::nullopt;
    DhcpMemoryChange change;
    change.client = client;
    if (request.messageType.value == kDhcpRelease) return change;
    if (request.messageType.value != kDhcpDecline) return std::nullopt;
    const Ipv4Bytes& declined = request.requestedAddress.value;
    if (request.requestedAddress.present && InOurSubnet(declined) && declined[3] != kNetwork &&
        declined[3] != kBroadcast) {
        change.address = declined[3];
        change.holding = {DhcpHold::Declined, client,
                          now + std::chrono::seconds(kDhcpLeaseSeconds)};
    }
    return change;
}

DhcpRefusal NakRefusal(const DhcpHardwareAddress& client, const DhcpMessage& request,
                       const Addresses& addresses, const Ipv4Bytes& offered) {
    DhcpRefusal refusal{client, DhcpRefusalReason::AskedForAnother, request.requestedAddress.value,
                        offered};
    if (InOurSubnet(refusal.asked)) addresses.TellWhyUnusable(refusal.asked[3], refusal);
    return refusal;
}

// What the asked-for address is, in the sentence "it asked for A, which ...".
std::string WhatTheAskedAddressIs(const DhcpRefusal& refusal) {
    switch (refusal.why) {
        case DhcpRefusalReason::AskedForNetwork:
            return "is the subnet's network address";
        case DhcpRefusalReason::AskedForBroadcast:
            return "is the subnet's broadcast address";
        case DhcpRefusalReason::AskedForServers:
            return "is the responder's own address";
        case DhcpRefusalReason::AskedForDeclined:
            return "is used by another host (" + FormatDhcpClient(refusal.holder) + " declined it)";
        case DhcpRefusalReason::AskedForLeased:
            return "is leased to " + FormatDhcpClient(refusal.holder);
        case DhcpRefusalReason::AskedForOffered:
            return "was just offered to " + FormatDhcpClient(refusal.holder);
        case DhcpRefusalReason::EveryAddressTaken:
        case DhcpRefusalReason::AskedForAnother:
            break;
    }
    return "is not the one it is given";
}

}  // namespace

const std::array<std::uint8_t, 3>& DhcpVendorPrefix() {
    static constexpr std::array<std::uint8_t, 3> prefix{FL_DHCP_VENDOR_PREFIX_BYTES};
    return prefix;
}

std::string FormatDhcpClient(const DhcpHardwareAddress& client) {
    char text[18];
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", client[0], client[1],
                  client[2], client[3], client[4], client[5]);
    return text;
}

std::string FormatDhcpAddress(const Ipv4Bytes& a) {
    return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." +
           std::to_string(a[3]);
}

std::string DhcpRefusalReasonText(const DhcpRefusal& refusal) {
    if (refusal.why == DhcpRefusalReason::EveryAddressTaken) {
        return "every address of 10.200.1.0/24 is leased to another module or used by another "
               "host";
    }
    return "it asked for " + FormatDhcpAddress(refusal.asked) + ", which " +
           WhatTheAskedAddressIs(refusal) + "; it is given " + FormatDhcpAddress(refusal.given);
}

std::string DescribeDhcpRefusal(const DhcpRefusal& refusal) {
    return "no address for " + FormatDhcpClient(refusal.client) + ": " +
           DhcpRefusalReasonText(refusal);
}

// The responder's memory of its own offers and leases, not an ICMP probe
// before each offer, keeps an address from two clients: one worker answers
// every request in turn, and a probe would hold each one up for its whole
// timeout, the requests behind it too. The modules' subnet is the
// responder's alone (a recovery network nobody else serves), so the hosts on
// it are the responder's own clients, the adapter, and any host that a
// client finds at its address and declines, which is then remembered too.
DhcpDecision DecideDhcpReply(const std::uint8_t* data, std::size_t size,
                             const Ipv4Bytes& adapterAddress, const DhcpLeaseMemory& memory,
                             DhcpClock::time_point now) {
    DhcpDecision decision;
    // Both messages are fresh for every request, so nothing of one request
    // can leak into the answer to the next.
    auto request = std::make_unique<DhcpMessage>();
    if (!DecodeDhcpMessage(data, size, *request)) return decision;
    const auto& prefix = DhcpVendorPrefix();
    if (!std::equal(prefix.begin(), prefix.end(), request->chaddr.begin())) return decision;
    DhcpHardwareAddress client{};
    std::copy_n(request->chaddr.begin(), client.size(), client.begin());

    decision.remember = ClientGivesBack(*request, client, now);
    if (decision.remember) return decision;

    const Addresses addresses(adapterAddress, memory, client, now);
    const std::optional<std::uint8_t> chosen = addresses.Choose();
    const Ipv4Bytes offered = chosen ? InSubnet(*chosen) : kNoAddress;
    const std::optional<ReplyKind> kind = ChooseReply(*request, offered);
    if (!kind) return decision;
    if (kind->givesAddress && !chosen) {
        decision.refusal = {client, DhcpRefusalReason::EveryAddressTaken};
        return decision;
    }

    auto reply = std::make_unique<DhcpMessage>();
    reply->op = kBootReply;
    reply->htype = request->htype;
    reply->hlen = request->hlen;
    reply->xid = request->xid;
    std::copy_n(request->chaddr.begin(), 6, reply->chaddr.begin());
    reply->messageType = {true, kind->type};
    if (kind->givesAddress) {
        // A NAK keeps the address and mask the client would have had, and
        // carries no lease.
        reply->yiaddr = offered;
        reply->subnetMask = {true, kSubnetMask};
        if (kind->type != kDhcpNak) reply->leaseTimeSeconds = {true, kDhcpLeaseSeconds};
    }
    if (adapterAddress != kNoAddress) reply->serverIdentifier = {true, adapterAddress};
    EncodeDhcpReply(*reply);

    decision.reply.emplace();
    std::copy_n(reply->raw.begin(), kDhcpReplySize, decision.reply->begin());
    if (kind->type == kDhcpOffer) {
        decision.remember = {client, chosen, {DhcpHold::Offered, client, now + kDhcpOfferHeld}};
    } else if (kind->type == kDhcpAck && kind->givesAddress) {
        decision.remember = {
            client,
            chosen,
            {DhcpHold::Leased, client, now + std::chrono::seconds(kDhcpLeaseSeconds)}};
    } else if (kind->type == kDhcpNak) {
        decision.refusal = NakRefusal(client, *request, addresses, offered);
    }
    return decision;
}

}  // namespace fl
