// vemo dhcp says which module it gave no address, and why: a module asking
// for an address that another module leased is told no, and the log names it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "topology.h"

namespace {

using namespace std::chrono_literals;

const std::string kVemo = FL_VEMO_CLI_PATH;

// A DHCPREQUEST from the hardware address mac for 10.200.1.last.
std::vector<std::uint8_t> RequestFor(const std::array<std::uint8_t, 6>& mac, std::uint8_t last) {
    const std::uint8_t options[] = {99, 130, 83, 99, 53, 1, 3, 50, 4, 10, 200, 1, last, 255};
    std::vector<std::uint8_t> packet(236 + sizeof options, 0);
    packet[0] = 1;  // BOOTREQUEST
    packet[1] = 1;  // Ethernet
    packet[2] = 6;
    packet[4] = 0x5A;  // xid
    std::memcpy(packet.data() + 28, mac.data(), mac.size());
    std::memcpy(packet.data() + 236, options, sizeof options);
    return packet;
}

// Broadcast from inside the segment, through its end of the veth pair.
void BroadcastFrom(const fl::test::Segment& segment, const std::vector<std::uint8_t>& packet) {
    segment.RunInside([&packet] {
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        const int on = 1;
        EXPECT_EQ(setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on), 0);
        EXPECT_EQ(setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, "eth0", 4), 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(67);
        to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
        EXPECT_EQ(sendto(fd, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&to),
                         sizeof to),
                  static_cast<ssize_t>(packet.size()));
        close(fd);
    });
}

bool WaitForError(fl::test::ChildProcess& child, const std::string& text,
                  std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (child.ErrorText().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

TEST(VemoDhcp, SaysWhichModuleGotNoAddressAndWhy) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& client = topo->AddSegment("d", "10.77.0");
    fl::test::Segment& other = topo->AddSegment("o", "10.78.0");
    client.PrepareDhcpClient("02:1a:2b:3c:4d:05");
    auto responder = topo->SpawnInHost({kVemo, "dhcp"});
    ASSERT_TRUE(WaitForError(*responder, "Ctrl-C ends", 5s)) << "waited for vemo dhcp to start\n"
                                                             << responder->ErrorText();

    const fl::test::RunResult leased =
        client.Run({"/usr/bin/busybox", "udhcpc", "-i", "eth0", "-f", "-q", "-n", "-t", "3", "-T",
                    "1", "-A", "1", "-s", "/bin/true"},
                   false, 20s);
    EXPECT_EQ(leased.exit_code, 0) << leased.error_text;
    ASSERT_TRUE(WaitForError(*responder, "DHCPACK 10.200.1.5 to 02-1A-2B-3C-4D-05", 5s))
        << "waited for the lease of 10.200.1.5\n"
        << responder->ErrorText();

    // Another module whose MAC ends alike asks for the leased address.
    BroadcastFrom(other, RequestFor({0x02, 0x1A, 0x2B, 0x3C, 0x99, 0x05}, 5));
    const std::string notice =
        "vemo dhcp: no address for 02-1A-2B-3C-99-05: it asked for 10.200.1.5, which is leased "
        "to 02-1A-2B-3C-4D-05; it is given 10.200.1.6\n";
    EXPECT_TRUE(WaitForError(*responder, notice, 5s)) << responder->ErrorText();
    EXPECT_TRUE(WaitForError(*responder, "DHCPNAK 10.200.1.6 to 02-1A-2B-3C-99-05", 5s))
        << responder->ErrorText();
    EXPECT_EQ(responder->Stop(), 0);
}

}  // namespace
