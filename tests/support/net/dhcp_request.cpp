#include "dhcp_request.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace fl::test {

std::vector<std::uint8_t> DhcpRequestFor(const std::array<std::uint8_t, 6>& mac,
                                         std::uint8_t last) {
    // The magic cookie, type REQUEST, option 50 with the address, the end.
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

void BroadcastDhcpFrom(const Segment& segment, const std::vector<std::uint8_t>& packet) {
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

}  // namespace fl::test
