// One BOOTP/DHCP message in decoded and raw form, and the codec between the two.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace fl {

inline constexpr std::size_t kDhcpMaxMessageSize = 2048;
inline constexpr std::size_t kDhcpFixedPartSize = 236;  // everything before the options field
inline constexpr std::size_t kDhcpReplySize = 300;

// Message types (option 53).
inline constexpr std::uint8_t kDhcpDiscover = 1;
inline constexpr std::uint8_t kDhcpOffer = 2;
inline constexpr std::uint8_t kDhcpRequest = 3;
inline constexpr std::uint8_t kDhcpDecline = 4;
inline constexpr std::uint8_t kDhcpAck = 5;
inline constexpr std::uint8_t kDhcpNak = 6;
inline constexpr std::uint8_t kDhcpRelease = 7;
inline constexpr std::uint8_t kDhcpInform = 8;

using Ipv4Bytes = std::array<std::uint8_t, 4>;  // wire order: first dotted number first

template <typename T>
struct OptionalField {
    bool present = false;
    T value{};
};

struct DhcpMessage {
    std::uint8_t op = 0;
    std::uint8_t htype = 0;
    std::uint8_t hlen = 0;
    std::uint8_t hops = 0;
    std::array<std::uint8_t, 4> xid{};  // wire order
    std::array<std::uint8_t, 2> secs{};
    Ipv4Bytes ciaddr{};
    Ipv4Bytes yiaddr{};
    Ipv4Bytes siaddr{};
    Ipv4Bytes giaddr{};
    std::array<std::uint8_t, 16> chaddr{};
    std::array<std::uint8_t, 64> sname{};
    std::array<std::uint8_t, 128> file{};

    std::array<std::uint8_t, kDhcpMaxMessageSize> raw{};
    std::int32_t length = 0;         // bytes used in raw
    std::int32_t optionsLength = 0;  // length - 236 once decoded

    OptionalField<std::uint8_t> messageType;        // option 53
    OptionalField<Ipv4Bytes> subnetMask;            // option 1
    OptionalField<Ipv4Bytes> serverIdentifier;      // option 54
    OptionalField<Ipv4Bytes> requestedAddress;      // option 50
    OptionalField<std::uint32_t> leaseTimeSeconds;  // option 51, written by replies only
};

// Copies the datagram into message.raw and reads it. Fails on fewer than 236
// bytes, on more than raw holds, on an option 1, 50, 53 or 54 of the wrong
// length, and on any option whose length or value runs past the datagram's end.
// Options are read only after the magic cookie; without it there are none.
bool DecodeDhcpMessage(const std::uint8_t* data, std::size_t size, DhcpMessage& message);

// Builds the 300-byte reply in message.raw (and sets length) from the decoded
// members: the fixed part (flags always zero), the magic cookie, options 53, 1,
// 54 and 51 where present, in that order, the end code and zero padding.
void EncodeDhcpReply(DhcpMessage& message);

}  // namespace fl
