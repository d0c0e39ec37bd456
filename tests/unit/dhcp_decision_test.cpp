/*
 * Checks the DHCP reply decision and the message codec beneath it on hand-built datagrams. Request
 * assembles a packet from a hardware address and raw option bytes, Decide passes it on with an
 * adapter address, and Options splits the reply back into code and value pairs. The table test
 * covers which requests are answered and with what, and the tests after it cover the reply's byte
 * layout, the size limits and independence between calls. The codec tests call decode and encode
 * directly to see fields that the decision doesn't expose.
 */
#include "dhcp/dhcp_decision.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The reply must carry this address as the value of option 54, the server identifier.
constexpr fl::Ipv4Bytes kAdapter{192, 168, 7, 1};

// A client request: fixed part with the given hardware address, then the
// magic cookie and the given option bytes (the caller adds the end code).
Bytes Request(std::uint8_t macLastByte, const Bytes& options, bool familyPrefix = true) {
    // The fixed part is 236 bytes. Hops, secs, flags, ciaddr, sname and file get nonzero bytes on
    // purpose: a reply that merely copied the request would then fail the zero checks in the
    // layout test.
    Bytes packet(236, 0);
    packet[0] = 1;  // BOOTREQUEST
    packet[1] = 1;  // Ethernet
    packet[2] = 6;
    packet[3] = 3;  // hops
    packet[4] = 0xDE;
    packet[5] = 0xAD;
    packet[6] = 0xBE;
    packet[7] = 0xEF;
    packet[8] = 0x12;   // secs
    packet[10] = 0x80;  // broadcast flag
    packet[12] = 10;    // ciaddr 10.0.0.9
    packet[15] = 9;
    const auto& prefix = fl::DhcpVendorPrefix();
    // Flipping the top bit of the first byte guarantees a mismatch whatever the real prefix is, so
    // the foreign-vendor case can't match by chance.
    packet[28] = familyPrefix ? prefix[0] : static_cast<std::uint8_t>(prefix[0] ^ 0x80);
    packet[29] = prefix[1];
    packet[30] = prefix[2];
    packet[31] = 0x3C;
    packet[32] = 0x4D;
    // The last hardware address byte picks the offered address: 0x2A is 42, so the client is
    // expected to get 10.200.1.42.
    packet[33] = macLastByte;
    for (std::size_t i = 34; i < 44; ++i) packet[i] = 0xEE;  // chaddr 6..15
    packet[50] = 'x';                                        // sname
    packet[120] = 'y';                                       // file
    const Bytes cookie{99, 130, 83, 99};
    packet.insert(packet.end(), cookie.begin(), cookie.end());
    packet.insert(packet.end(), options.begin(), options.end());
    return packet;
}

Bytes Type(std::uint8_t type) { return {53, 1, type}; }
// The first list is taken by value and extended, so shared pieces such as kEnd and ask42 stay
// unchanged for the next case.
Bytes Join(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// Kept apart from the option helpers so that a case can leave the end code out or place further
// bytes behind it.
const Bytes kEnd{255};

std::optional<std::array<std::uint8_t, fl::kDhcpReplySize>> Decide(
    const Bytes& packet, const fl::Ipv4Bytes& adapter = kAdapter) {
    return fl::DecideDhcpReply(packet.data(), packet.size(), adapter);
}

// What an answered request must produce. Option 54 has no flag here because the table test expects
// it in every reply; only the mask (option 1) and the lease time (option 51) vary.
struct Expected {
    std::uint8_t type;
    fl::Ipv4Bytes yiaddr;
    bool mask;
    bool lease;
};

// The options of a reply from offset 240 on, in order, as code -> value.
std::vector<std::pair<std::uint8_t, Bytes>> Options(const std::array<std::uint8_t, 300>& r) {
    std::vector<std::pair<std::uint8_t, Bytes>> out;
    std::size_t at = 240;
    // Each option takes a code byte, a length byte and its value, so the step is 2 plus the
    // length: 53, 1, 2 at offset 240 leads on to 243.
    while (at < r.size() && r[at] != 255) {
        const std::uint8_t length = r[at + 1];
        out.emplace_back(r[at], Bytes(r.begin() + static_cast<long>(at) + 2,
                                      r.begin() + static_cast<long>(at) + 2 + length));
        at += 2u + length;
    }
    // The loop ends either at the end code or by running off the reply, and only the first leaves
    // the offset below the size. All bytes after the end code must be zero.
    EXPECT_LT(at, r.size()) << "no end code";
    for (std::size_t i = at + 1; i < r.size(); ++i) EXPECT_EQ(r[i], 0) << "padding at " << i;
    return out;
}

// An empty reply means that the request must be met with silence, which is different from a
// refusal: a nak is a reply of type 6.
struct ReplyCase {
    std::string name;
    Bytes request;
    std::optional<Expected> reply;
};

TEST(DhcpDecision, AnswersEachRequestByItsTypeAndRequestedAddress) {
    // Option 50 is the address the client asks for. With a hardware address ending in 0x2A the
    // first list matches the address it is due and leads to an ack, the second doesn't and leads
    // to a nak.
    const Bytes ask42{50, 4, 10, 200, 1, 42};
    const Bytes ask43{50, 4, 10, 200, 1, 43};
    // The malformed cases show that one bad option silences the whole reply, even when a valid
    // type came first. Pads (code 0) have no length byte, whereas the unknown option 61 with
    // length 0 does, so the skipping case fails if the two are confused. A missing end code alone
    // is tolerated.
    const std::vector<ReplyCase> cases = {
        {"discover gets an offer of .42", Request(0x2A, Join(Type(1), kEnd)),
         Expected{2, {10, 200, 1, 42}, true, true}},
        {"request for .42 gets an ack", Request(0x2A, Join(Join(Type(3), ask42), kEnd)),
         Expected{5, {10, 200, 1, 42}, true, true}},
        {"request for .43 gets a nak that still carries .42 and the mask",
         Request(0x2A, Join(Join(ask43, Type(3)), kEnd)),
         Expected{6, {10, 200, 1, 42}, true, false}},
        {"request without option 50 gets an ack", Request(0x2A, Join(Type(3), kEnd)),
         Expected{5, {10, 200, 1, 42}, true, true}},
        {"mac ending in 00 is offered .0", Request(0x00, Join(Type(1), kEnd)),
         Expected{2, {10, 200, 1, 0}, true, true}},
        {"mac ending in FF is offered .255", Request(0xFF, Join(Type(1), kEnd)),
         Expected{2, {10, 200, 1, 255}, true, true}},
        {"inform gets an ack without address, mask or lease", Request(0x2A, Join(Type(8), kEnd)),
         Expected{5, {0, 0, 0, 0}, false, false}},
        {"decline gets nothing", Request(0x2A, Join(Type(4), kEnd)), std::nullopt},
        {"release gets nothing", Request(0x2A, Join(Type(7), kEnd)), std::nullopt},
        {"a server's own message type gets nothing", Request(0x2A, Join(Type(2), kEnd)),
         std::nullopt},
        {"unknown type gets nothing", Request(0x2A, Join(Type(99), kEnd)), std::nullopt},
        {"no type gets nothing", Request(0x2A, kEnd), std::nullopt},
        {"foreign vendor prefix gets nothing", Request(0x2A, Join(Type(1), kEnd), false),
         std::nullopt},
        {"pads and unknown options are skipped",
         Request(0x2A, Join(Bytes{0, 0, 12, 3, 'a', 'b', 'c', 0, 61, 0}, Join(Type(1), kEnd))),
         Expected{2, {10, 200, 1, 42}, true, true}},
        {"options after the end code are not read",
         Request(0x2A, Join(Join(Type(1), kEnd), Bytes{53, 2, 1, 1})),
         Expected{2, {10, 200, 1, 42}, true, true}},
        {"missing end code still reads to the datagram's end", Request(0x2A, Type(1)),
         Expected{2, {10, 200, 1, 42}, true, true}},
        {"option 53 of length 2 gets nothing", Request(0x2A, Join(Bytes{53, 2, 1, 0}, kEnd)),
         std::nullopt},
        {"option 50 of length 3 gets nothing",
         Request(0x2A, Join(Join(Type(3), Bytes{50, 3, 10, 200, 1}), kEnd)), std::nullopt},
        {"option 1 of length 5 gets nothing",
         Request(0x2A, Join(Join(Type(1), Bytes{1, 5, 255, 255, 255, 0, 0}), kEnd)), std::nullopt},
        {"option 54 of length 0 gets nothing",
         Request(0x2A, Join(Join(Type(3), Bytes{54, 0}), kEnd)), std::nullopt},
        {"option value running past the end gets nothing",
         Request(0x2A, Join(Type(1), Bytes{12, 9, 'h', 'o'})), std::nullopt},
        {"option 53 value past the end gets nothing", Request(0x2A, Bytes{53, 1}), std::nullopt},
        {"length byte past the end gets nothing", Request(0x2A, Join(Type(1), Bytes{12})),
         std::nullopt},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = Decide(c.request);
        // A failed ASSERT leaves the whole test, so the reply and the expectation are dereferenced
        // below only when both exist; cases after a mismatch aren't run.
        ASSERT_EQ(reply.has_value(), c.reply.has_value());
        if (!reply) continue;
        const auto& r = *reply;
        const Expected& e = *c.reply;
        EXPECT_EQ(r[0], 2);
        EXPECT_EQ(fl::Ipv4Bytes({r[16], r[17], r[18], r[19]}), e.yiaddr);
        const auto options = Options(r);
        ASSERT_GE(options.size(), 2u);
        EXPECT_EQ(options[0], std::make_pair(std::uint8_t{53}, Bytes{e.type}));
        // This index walks the options in order, so position is checked as well as content. An
        // offer must give 53, 1, 54, 51 and end at 4; the answer to an inform gives 53, 54 and
        // ends at 2.
        std::size_t next = 1;
        if (e.mask) {
            EXPECT_EQ(options[next++], std::make_pair(std::uint8_t{1}, Bytes{255, 255, 255, 0}));
        }
        ASSERT_GT(options.size(), next);
        EXPECT_EQ(options[next++], std::make_pair(std::uint8_t{54}, Bytes{192, 168, 7, 1}));
        if (e.lease) {
            ASSERT_GT(options.size(), next);
            // The lease time is in seconds, high byte first: 0x00015180 is 86400, one day.
            EXPECT_EQ(options[next++], std::make_pair(std::uint8_t{51}, Bytes{0, 1, 0x51, 0x80}));
        }
        // Catches surplus options: anything beyond the expected ones leaves the index short of the
        // size.
        EXPECT_EQ(options.size(), next);
    }
}

// The request has nonzero bytes in the fields expected to be zero here, so each zero proves that
// the field was not carried over. Only the transaction id and the six hardware address bytes come
// from the client.
TEST(DhcpDecision, ReplyLayoutCopiesOnlyWhatTheClientNeeds) {
    const Bytes request = Request(0x2A, Join(Type(1), kEnd));
    const auto reply = Decide(request);
    ASSERT_TRUE(reply);
    const auto& r = *reply;
    EXPECT_EQ(r.size(), 300u);
    EXPECT_EQ(r[1], 1);  // htype
    EXPECT_EQ(r[2], 6);  // hlen
    EXPECT_EQ(r[3], 0) << "hops";
    EXPECT_EQ(Bytes(r.begin() + 4, r.begin() + 8), (Bytes{0xDE, 0xAD, 0xBE, 0xEF})) << "xid";
    for (std::size_t i : {8u, 9u, 10u, 11u, 12u, 13u, 14u, 15u}) {
        EXPECT_EQ(r[i], 0) << "secs, flags, ciaddr byte " << i;
    }
    for (std::size_t i = 20; i < 28; ++i) EXPECT_EQ(r[i], 0) << "siaddr/giaddr byte " << i;
    EXPECT_EQ(Bytes(r.begin() + 28, r.begin() + 34),
              Bytes(request.begin() + 28, request.begin() + 34));
    for (std::size_t i = 34; i < 236; ++i) EXPECT_EQ(r[i], 0) << "chaddr 6..15, sname, file " << i;
    // The cookie ends at 239, so the type option fills 240 to 242 and the mask option follows at
    // 243. Other tests rely on this when they read the type at offset 242.
    EXPECT_EQ(Bytes(r.begin() + 236, r.begin() + 243), (Bytes{99, 130, 83, 99, 53, 1, 2}));
    EXPECT_EQ(Bytes(r.begin() + 243, r.begin() + 249), (Bytes{1, 4, 255, 255, 255, 0}));
}

TEST(DhcpDecision, OpByteIsNotExamined) {
    Bytes request = Request(0x2A, Join(Type(1), kEnd));
    // 2 marks a reply rather than a request, yet the packet is still answered, because the vendor
    // prefix and the message type decide.
    request[0] = 2;
    EXPECT_TRUE(Decide(request));
}

// An all-zero adapter address drops option 54 but doesn't suppress the reply itself.
TEST(DhcpDecision, ServerIdentifierLeftOutWhenTheAdapterHasNoAddress) {
    const auto reply = Decide(Request(0x2A, Join(Type(1), kEnd)), fl::Ipv4Bytes{0, 0, 0, 0});
    ASSERT_TRUE(reply);
    for (const auto& [code, value] : Options(*reply)) EXPECT_NE(code, 54);
}

// The first request asks for .99 while its hardware address ends in 0x10, which is 16, so it is
// refused. The second has no option 50; if the .99 were remembered, it would be refused too
// instead of acknowledged with .42.
TEST(DhcpDecision, NothingCarriesOverFromAnEarlierRequest) {
    const Bytes other = Request(0x10, Join(Join(Type(3), Bytes{50, 4, 10, 200, 1, 99}), kEnd));
    const auto nak = Decide(other);
    ASSERT_TRUE(nak);
    EXPECT_EQ((*nak)[242], 6);
    const auto ack = Decide(Request(0x2A, Join(Type(3), kEnd)));
    ASSERT_TRUE(ack);
    EXPECT_EQ((*ack)[242], 5);
    EXPECT_EQ((*ack)[19], 42);
}

TEST(DhcpDecision, LengthBounds) {
    const Bytes valid = Request(0x2A, Join(Type(1), kEnd));
    // 235 bytes: one short of the fixed part.
    const Bytes shortOne(valid.begin(), valid.begin() + 235);
    EXPECT_FALSE(Decide(shortOne));
    // A null pointer is acceptable together with size 0.
    EXPECT_FALSE(fl::DecideDhcpReply(nullptr, 0, kAdapter));
    // Exactly the fixed part: a BOOTP message without options has no type.
    const Bytes fixedOnly(valid.begin(), valid.begin() + 236);
    EXPECT_FALSE(Decide(fixedOnly));
    // Padding up to the largest datagram read is fine; one byte more is not.
    Bytes largest = valid;
    // The added zeros lie behind the end code, so only the total size can decide between the two
    // outcomes.
    largest.resize(fl::kDhcpMaxMessageSize, 0);
    EXPECT_TRUE(Decide(largest));
    Bytes tooLarge = valid;
    tooLarge.resize(fl::kDhcpMaxMessageSize + 1, 0);
    EXPECT_FALSE(Decide(tooLarge));
}

// Both decodes fill the same message object. The second packet lacks options 50 and 54, so their
// flags must be reset by the decoder rather than left over from the first.
TEST(DhcpMessageCodec, DecodeReadsFixedFieldsAndClearsOldOptions) {
    fl::DhcpMessage message;
    const Bytes first =
        Request(0x2A, Join(Join(Type(3), Bytes{50, 4, 10, 200, 1, 43, 54, 4, 1, 2, 3, 4}), kEnd));
    ASSERT_TRUE(fl::DecodeDhcpMessage(first.data(), first.size(), message));
    EXPECT_TRUE(message.requestedAddress.present);
    EXPECT_EQ(message.requestedAddress.value, (fl::Ipv4Bytes{10, 200, 1, 43}));
    EXPECT_EQ(message.serverIdentifier.value, (fl::Ipv4Bytes{1, 2, 3, 4}));
    EXPECT_EQ(message.hops, 3);
    EXPECT_EQ(message.ciaddr, (fl::Ipv4Bytes{10, 0, 0, 9}));
    EXPECT_EQ(message.secs[0], 0x12);
    // The fields start at offsets 44 and 108, so bytes 50 and 120 of the packet become index 6 of
    // sname and index 12 of file.
    EXPECT_EQ(message.sname[6], 'x');
    EXPECT_EQ(message.file[12], 'y');
    EXPECT_EQ(message.length, static_cast<std::int32_t>(first.size()));
    // The options length counts from offset 236 and therefore includes the four cookie bytes.
    EXPECT_EQ(message.optionsLength, static_cast<std::int32_t>(first.size() - 236));

    const Bytes second = Request(0x2A, Join(Type(1), kEnd));
    ASSERT_TRUE(fl::DecodeDhcpMessage(second.data(), second.size(), message));
    EXPECT_FALSE(message.requestedAddress.present);
    EXPECT_FALSE(message.serverIdentifier.present);
    EXPECT_EQ(message.messageType.value, 1);
}

TEST(DhcpMessageCodec, WithoutTheCookieThereAreNoOptions) {
    Bytes request = Request(0x2A, Join(Type(1), kEnd));
    // Spoils the first cookie byte, which should be 99. Decoding still succeeds, but the type
    // option behind it must not be read.
    request[236] = 98;
    fl::DhcpMessage message;
    ASSERT_TRUE(fl::DecodeDhcpMessage(request.data(), request.size(), message));
    EXPECT_FALSE(message.messageType.present);
}

// The length stays at 300 however few options are present. With only a type the end code lands at
// 243, right after the three option bytes; with none it takes the first option position, 240.
TEST(DhcpMessageCodec, EncoderWritesOnlyThePresentOptions) {
    fl::DhcpMessage reply;
    reply.op = 2;
    reply.messageType = {true, 5};
    fl::EncodeDhcpReply(reply);
    EXPECT_EQ(reply.length, 300);
    EXPECT_EQ(reply.raw[240], 53);
    EXPECT_EQ(reply.raw[242], 5);
    EXPECT_EQ(reply.raw[243], 255);
    fl::DhcpMessage bare;
    fl::EncodeDhcpReply(bare);
    EXPECT_EQ(bare.raw[240], 255);
}

}  // namespace
