/*
 * Translates between the raw bytes of a BOOTP/DHCP message and the members of DhcpMessage.
 * Decoding copies the datagram into raw, reads the fixed part at set offsets and lets ReadOptions
 * walk the options after the magic cookie, giving up at the first malformed one. Encoding clears
 * the first 300 bytes of raw and writes the members back. Both use the same offsets, so a change
 * to one must be matched in the other.
 */
#include "dhcp/dhcp_message.h"

#include <algorithm>
#include <cstring>

namespace fl {
namespace {

constexpr std::array<std::uint8_t, 4> kMagicCookie{99, 130, 83, 99};
constexpr std::uint8_t kOptionPad = 0;
constexpr std::uint8_t kOptionSubnetMask = 1;
constexpr std::uint8_t kOptionRequestedAddress = 50;
constexpr std::uint8_t kOptionLeaseTime = 51;
constexpr std::uint8_t kOptionMessageType = 53;
constexpr std::uint8_t kOptionServerIdentifier = 54;
constexpr std::uint8_t kOptionEnd = 255;

template <std::size_t N>
void ReadBytes(const std::uint8_t* raw, std::size_t offset, std::array<std::uint8_t, N>& out) {
    std::memcpy(out.data(), raw + offset, N);
}

template <std::size_t N>
void WriteBytes(std::uint8_t* raw, std::size_t offset, const std::array<std::uint8_t, N>& in) {
    std::memcpy(raw + offset, in.data(), N);
}

// An option that must have exactly N value bytes.
template <std::size_t N>
bool ReadFixedOption(const std::uint8_t* value, std::uint8_t length,
                     OptionalField<std::array<std::uint8_t, N>>& out) {
    // Checked before the copy, so a wrong length leaves out as it was.
    if (length != N) return false;
    std::memcpy(out.value.data(), value, N);
    out.present = true;
    return true;
}

bool ReadOptions(DhcpMessage& message) {
    const std::uint8_t* options = message.raw.data() + kDhcpFixedPartSize;
    const auto size = static_cast<std::size_t>(message.optionsLength);
    // The size test comes first so that bytes beyond the datagram, which raw still has room for,
    // are not taken for a cookie.
    if (size < kMagicCookie.size() ||
        !std::equal(kMagicCookie.begin(), kMagicCookie.end(), options)) {
        return true;  // a plain BOOTP message: no options
    }
    std::size_t at = kMagicCookie.size();
    while (at < size) {
        const std::uint8_t code = options[at];
        if (code == kOptionPad) {
            ++at;
            continue;
        }
        if (code == kOptionEnd) break;
        // Both the length byte and the value it announces must lie inside the datagram.
        if (at + 1 >= size) return false;
        const std::uint8_t length = options[at + 1];
        // Written as a subtraction that cannot wrap, since at + 2 is at most size here. With size
        // 10 and at 8, no value bytes are left and only length 0 passes.
        if (size - (at + 2) < length) return false;
        const std::uint8_t* value = options + at + 2;
        bool wellFormed = true;
        switch (code) {
            case kOptionSubnetMask:
                wellFormed = ReadFixedOption(value, length, message.subnetMask);
                break;
            case kOptionRequestedAddress:
                wellFormed = ReadFixedOption(value, length, message.requestedAddress);
                break;
            case kOptionServerIdentifier:
                wellFormed = ReadFixedOption(value, length, message.serverIdentifier);
                break;
            case kOptionMessageType:
                wellFormed = length == 1;
                // A repeated option replaces the earlier value, here and in ReadFixedOption.
                if (wellFormed) message.messageType = {true, value[0]};
                break;
            default:
                break;
        }
        if (!wellFormed) return false;
        // Steps over code, length and value: option 53 at 4 with length 1 puts the next option at
        // 7.
        at += 2u + length;
    }
    return true;
}

// Gives the position after the option, for the next call. There is no bounds check: the caller
// must have length + 2 bytes free from that position.
std::size_t WriteOption(std::uint8_t* raw, std::size_t at, std::uint8_t code,
                        const std::uint8_t* value, std::uint8_t length) {
    raw[at] = code;
    raw[at + 1] = length;
    std::memcpy(raw + at + 2, value, length);
    return at + 2u + length;
}

}  // namespace

bool DecodeDhcpMessage(const std::uint8_t* data, std::size_t size, DhcpMessage& message) {
    // Cleared ahead of the size check, so a reused message carries no option over from the one
    // before, even when decoding fails.
    message.messageType = {};
    message.subnetMask = {};
    message.serverIdentifier = {};
    message.requestedAddress = {};
    message.leaseTimeSeconds = {};
    if (size < kDhcpFixedPartSize || size > message.raw.size()) return false;

    std::memcpy(message.raw.data(), data, size);
    message.length = static_cast<std::int32_t>(size);
    message.optionsLength = static_cast<std::int32_t>(size - kDhcpFixedPartSize);

    const std::uint8_t* raw = message.raw.data();
    message.op = raw[0];
    message.htype = raw[1];
    message.hlen = raw[2];
    message.hops = raw[3];
    ReadBytes(raw, 4, message.xid);
    ReadBytes(raw, 8, message.secs);
    // Bytes 10 and 11, the flags, are not kept, so the members jump from offset 8 to 12.
    ReadBytes(raw, 12, message.ciaddr);
    ReadBytes(raw, 16, message.yiaddr);
    ReadBytes(raw, 20, message.siaddr);
    ReadBytes(raw, 24, message.giaddr);
    ReadBytes(raw, 28, message.chaddr);
    ReadBytes(raw, 44, message.sname);
    ReadBytes(raw, 108, message.file);
    return ReadOptions(message);
}

void EncodeDhcpReply(DhcpMessage& message) {
    std::uint8_t* raw = message.raw.data();
    // Zeroes leftovers in raw, which gives the zero flags and the padding after the end code.
    std::memset(raw, 0, kDhcpReplySize);
    raw[0] = message.op;
    raw[1] = message.htype;
    raw[2] = message.hlen;
    raw[3] = message.hops;
    WriteBytes(raw, 4, message.xid);
    WriteBytes(raw, 8, message.secs);
    WriteBytes(raw, 12, message.ciaddr);
    WriteBytes(raw, 16, message.yiaddr);
    WriteBytes(raw, 20, message.siaddr);
    WriteBytes(raw, 24, message.giaddr);
    WriteBytes(raw, 28, message.chaddr);
    WriteBytes(raw, 44, message.sname);
    WriteBytes(raw, 108, message.file);
    WriteBytes(raw, kDhcpFixedPartSize, kMagicCookie);

    std::size_t at = kDhcpFixedPartSize + kMagicCookie.size();
    if (message.messageType.present) {
        at = WriteOption(raw, at, kOptionMessageType, &message.messageType.value, 1);
    }
    if (message.subnetMask.present) {
        at = WriteOption(raw, at, kOptionSubnetMask, message.subnetMask.value.data(), 4);
    }
    if (message.serverIdentifier.present) {
        at =
            WriteOption(raw, at, kOptionServerIdentifier, message.serverIdentifier.value.data(), 4);
    }
    if (message.leaseTimeSeconds.present) {
        const std::uint32_t seconds = message.leaseTimeSeconds.value;
        // Most significant byte first, as on the wire: 86400 seconds become 0, 1, 81, 128.
        const std::array<std::uint8_t, 4> network{
            static_cast<std::uint8_t>(seconds >> 24), static_cast<std::uint8_t>(seconds >> 16),
            static_cast<std::uint8_t>(seconds >> 8), static_cast<std::uint8_t>(seconds)};
        at = WriteOption(raw, at, kOptionLeaseTime, network.data(), 4);
    }
    // With the four options present, at is 240 + 3 + 6 + 6 + 6 = 261, inside the 300 bytes.
    raw[at] = kOptionEnd;
    message.length = static_cast<std::int32_t>(kDhcpReplySize);
    message.optionsLength = static_cast<std::int32_t>(kDhcpReplySize - kDhcpFixedPartSize);
}

}  // namespace fl
