#include "dhcp/dhcp_decision.h"

#include <algorithm>
#include <memory>

#ifndef FL_DHCP_VENDOR_PREFIX_BYTES
#error "FL_DHCP_VENDOR_PREFIX_BYTES must be set by the build (cache variable FL_DHCP_VENDOR_PREFIX)"
#endif

namespace fl {
namespace {

constexpr std::uint8_t kBootReply = 2;
constexpr Ipv4Bytes kSubnetMask{255, 255, 255, 0};
constexpr Ipv4Bytes kNoAddress{0, 0, 0, 0};

// Which reply a request type gets. Only DISCOVER and REQUEST lead to an
// address. A DHCPINFORM client has its address already and asks only for
// parameters: it gets an ACK without an address, lease time or mask (the mask
// of its own network is not ours to know). DECLINE and RELEASE are never
// answered by a server; neither are the server-side types, unknown types, nor
// a message without a type (plain BOOTP), which could not read a DHCP reply.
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

}  // namespace

const std::array<std::uint8_t, 3>& DhcpVendorPrefix() {
    static constexpr std::array<std::uint8_t, 3> prefix{FL_DHCP_VENDOR_PREFIX_BYTES};
    return prefix;
}

std::optional<std::array<std::uint8_t, kDhcpReplySize>> DecideDhcpReply(
    const std::uint8_t* data, std::size_t size, const Ipv4Bytes& adapterAddress) {
    // Both messages are fresh for every request, so nothing of one request
    // can leak into the answer to the next.
    auto request = std::make_unique<DhcpMessage>();
    if (!DecodeDhcpMessage(data, size, *request)) return std::nullopt;
    const auto& prefix = DhcpVendorPrefix();
    if (!std::equal(prefix.begin(), prefix.end(), request->chaddr.begin())) return std::nullopt;

    const Ipv4Bytes offered{10, 200, 1, request->chaddr[5]};
    const std::optional<ReplyKind> kind = ChooseReply(*request, offered);
    if (!kind) return std::nullopt;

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

    std::array<std::uint8_t, kDhcpReplySize> bytes{};
    std::copy_n(reply->raw.begin(), kDhcpReplySize, bytes.begin());
    return bytes;
}

}  // namespace fl
