// Reading what a simulated module receives.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "protocol/protocol.h"
#include "sim/request.h"

namespace {

using Kind = fl::sim::Request::Kind;
// The address in the datagrams below, against which parsed targets are compared.
constexpr fl::sim::Mac kMac = {0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};

TEST(SimRequest, SortsDatagramsByKind) {
    struct Case {
        const char* text;
        Kind kind;
    };
    // Keywords and hex digits are taken in either case. A five-byte MAC, a G among the hex digits
    // or an unknown command makes the whole datagram Other. So do the answers that modules send
    // themselves.
    const Case cases[] = {
        {"MODULE SCAN", Kind::Scan},
        {"module scan", Kind::Scan},
        {"Module Scan", Kind::Scan},
        {"To: 02-1A-2B-3C-4D-5E;WINK;", Kind::Wink},
        {"to: 02-1a-2b-3c-4d-5e;wink;", Kind::Wink},
        {"To: 02-1A-2B-3C-4D-5E;BLINK;", Kind::Other},
        {"To: 02-1A-2B-3C-4D;WINK;", Kind::Other},
        {"Configure: 02-1A-2B-3C-4D-5E;HN = ;", Kind::Configure},
        {"Configure: 02-1A-2B-3C-4D-5G;HN = ;", Kind::Other},
        {"Reconfigured: 02-1A-2B-3C-4D-5E", Kind::Other},
        {"protocol version = 1.2;mac = 02-1a-2b-3c-4d-5e;", Kind::Other},
        {"", Kind::Other},
    };
    for (const Case& c : cases) {
        const fl::sim::Request request = fl::sim::ParseRequest(c.text);
        EXPECT_EQ(request.kind, c.kind) << c.text;
        // The target is compared just for the kinds that address one module; a scan names none.
        if (c.kind == Kind::Wink || c.kind == Kind::Configure) {
            EXPECT_EQ(request.target, kMac) << c.text;
        }
    }
}

TEST(SimRequest, TextEndsAtAZeroByte) {
    // The length is given because the constructor would otherwise stop at the zero byte and the
    // test would lose its point. It is 29 for the header, 7 for the HN item, 1 for the zero and 14
    // for the IP item, 51 in all.
    const std::string datagram("Configure: 02-1A-2B-3C-4D-5E;HN = a;\0IP = 10.0.0.5;", 51);
    const fl::sim::Request request = fl::sim::ParseRequest(datagram);
    ASSERT_EQ(request.kind, Kind::Configure);
    EXPECT_EQ(request.items.hn, "a");
    EXPECT_FALSE(request.items.ip.has_value());
}

// The library's own formatting of a full request is what the module must read.
TEST(SimRequest, ReadsEveryItemTheLibraryWrites) {
    ConfigureRequest record;
    // Clears the whole record first, so fields and string tails not set below hold zeros and not
    // leftover stack contents.
    std::memset(&record, 0, sizeof record);
    std::memcpy(record.mac.bytes, kMac.data(), 6);
    // The leading blank comes right after the separating one in the text, so a reader that trims
    // all blanks would damage the password. The equals sign in the new password shows that an item
    // is split at its first one.
    std::strcpy(record.password, " p w");
    record.change_password = 1;
    std::strcpy(record.new_password, "n=ew");
    record.ip = 0xC0A80014;
    record.sn = 0xFFFFFF00;
    record.gw = 0xC0A80001;
    record.dhcp = 1;
    std::strcpy(record.hn, "line3");
    record.dns1 = 0x08080808;
    record.dns2 = 0x01010101;
    char text[vemo::kConfigureRequestBufferSize];
    const auto length = vemo::FormatConfigureRequest(record, text);
    ASSERT_TRUE(length.has_value());

    // One more than the length takes in the byte behind the text, so the parser sees the datagram
    // with its closing zero.
    const fl::sim::Request request = fl::sim::ParseRequest(std::string_view(text, *length + 1));
    ASSERT_EQ(request.kind, Kind::Configure);
    EXPECT_EQ(request.target, kMac);
    EXPECT_EQ(request.items.password, " p w");  // only the separating blank is taken off
    EXPECT_EQ(request.items.newPassword, "n=ew");
    EXPECT_EQ(request.items.ip, "192.168.0.20");
    EXPECT_EQ(request.items.sn, "255.255.255.0");
    EXPECT_EQ(request.items.gw, "192.168.0.1");
    // The numeric flag 1 arrives as the text "ON"; the items keep the text as sent, and turning it
    // into values is left to ApplyConfigure().
    EXPECT_EQ(request.items.dhcp, "ON");
    EXPECT_EQ(request.items.hn, "line3");
    EXPECT_EQ(request.items.dns1, "8.8.8.8");
    EXPECT_EQ(request.items.dns2, "1.1.1.1");
}

TEST(SimRequest, ItemsNotSentStayEmpty) {
    const fl::sim::Request request = fl::sim::ParseRequest("Configure: 02-1A-2B-3C-4D-5E;HN = ;");
    ASSERT_EQ(request.kind, Kind::Configure);
    // "HN = ;" sends an empty host name, which is not the same as sending none.
    EXPECT_EQ(request.items.hn, "");
    // Each optional is tested for holding a value, whatever that value is, so an item wrongly read
    // as empty text would fail here too.
    EXPECT_FALSE(request.items.password || request.items.newPassword || request.items.ip ||
                 request.items.sn || request.items.gw || request.items.dhcp || request.items.dns1 ||
                 request.items.dns2);
}

TEST(SimRequest, TextFormsAreStrict) {
    // The parser judges the form alone. An address ending in 255 can be read, though
    // ApplyConfigure() refuses it for a module.
    EXPECT_EQ(fl::sim::ParseIpv4("10.1.0.255"), 0x0A0100FFu);
    for (const char* bad : {"10.1.0", "10.1.0.256", "10.1.0.1.", " 10.1.0.1", "10.1.0.-1",
                            "10.1.0.0001", "", "a.b.c.d"}) {
        EXPECT_FALSE(fl::sim::ParseIpv4(bad).has_value()) << bad;
    }
    // Each byte may have one or two digits, in either case, so "2" reads as 0x02 and "a" as 0x0A.
    EXPECT_EQ(fl::sim::ParseMacStrict("2-a-B-3c-4D-5e"),
              (fl::sim::Mac{0x02, 0x0A, 0x0B, 0x3C, 0x4D, 0x5E}));
    // "021-A" has the right number of digits overall but three in one group, so the groups
    // themselves must be checked. Colons are not accepted as separators.
    for (const char* bad :
         {"02-1A-2B-3C-4D", "02-1A-2B-3C-4D-5E-", "021-A-2B-3C-4D-5E", "02:1A:2B:3C:4D:5E"}) {
        EXPECT_FALSE(fl::sim::ParseMacStrict(bad).has_value()) << bad;
    }
    // Output is padded to two digits per byte, unlike the shorter forms accepted as input.
    EXPECT_EQ(fl::sim::FormatMac(kMac, fl::sim::HexCase::Lower), "02-1a-2b-3c-4d-5e");
}

}  // namespace
