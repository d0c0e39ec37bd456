// Feeds arbitrary datagrams to the DHCP request decoder and the reply decision,
// and checks what a reply always looks like.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "dhcp/dhcp_decision.h"
#include "dhcp/dhcp_message.h"

namespace {

constexpr fl::Ipv4Bytes kAdapter{10, 200, 1, 10};

// Aborts in every build type, where assert would vanish under NDEBUG; the fuzzer takes the abort
// as a failing input.
void Require(bool condition) {
    if (!condition) std::abort();
}

void CheckReply(const std::uint8_t* request, std::size_t size,
                const std::array<std::uint8_t, fl::kDhcpReplySize>& reply) {
    // Only a request that decodes, from a family client, is answered.
    Require(size >= fl::kDhcpFixedPartSize && size <= fl::kDhcpMaxMessageSize);
    const auto& prefix = fl::DhcpVendorPrefix();
    Require(std::equal(prefix.begin(), prefix.end(), request + 28));
    Require(reply[0] == 2 && reply[3] == 0);
    Require(std::equal(request + 4, request + 8, reply.begin() + 4));
    Require(std::equal(request + 28, request + 34, reply.begin() + 28));
    Require(std::all_of(reply.begin() + 34, reply.begin() + 236, [](auto b) { return b == 0; }));
    const bool noAddress = reply[16] == 0 && reply[17] == 0 && reply[18] == 0 && reply[19] == 0;
    // Never the subnet's network or broadcast address, nor the adapter's own.
    const bool usableAddress = reply[16] == 10 && reply[17] == 200 && reply[18] == 1 &&
                               reply[19] != 0 && reply[19] != 255 && reply[19] != kAdapter[3];
    Require(noAddress || usableAddress);
    Require(reply[236] == 99 && reply[237] == 130 && reply[238] == 83 && reply[239] == 99);
    Require(reply[240] == 53 && reply[241] == 1);
    Require(reply[242] == fl::kDhcpOffer || reply[242] == fl::kDhcpAck ||
            reply[242] == fl::kDhcpNak);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto message = std::make_unique<fl::DhcpMessage>();
    if (fl::DecodeDhcpMessage(data, size, *message)) {
        Require(message->length == static_cast<std::int32_t>(size));
        Require(message->optionsLength == message->length - 236);
        Require(!message->leaseTimeSeconds.present);
    }
    // Twice: the second time with what the first made the responder remember.
    fl::DhcpLeaseMemory memory;
    const auto now = fl::DhcpClock::now();
    for (int round = 0; round < 2; ++round) {
        const fl::DhcpDecision decision = fl::DecideDhcpReply(data, size, kAdapter, memory, now);
        if (decision.reply) CheckReply(data, size, *decision.reply);
        if (decision.remember) memory.Apply(*decision.remember);
    }
    return 0;
}
