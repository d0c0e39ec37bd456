#include "dhcp_request.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace fl::test {
namespace {

constexpr std::size_t kFixedPart = 236;
constexpr std::uint8_t kMagicCookie[] = {99, 130, 83, 99};

std::vector<std::uint8_t> BootRequest(const std::array<std::uint8_t, 6>& mac, std::uint32_t xid,
                                      const std::vector<std::uint8_t>& options) {
    std::vector<std::uint8_t> packet(kFixedPart + sizeof kMagicCookie + options.size(), 0);
    packet[0] = 1;  // BOOTREQUEST
    packet[1] = 1;  // Ethernet
    packet[2] = 6;
    const std::uint32_t wireXid = htonl(xid);
    std::memcpy(packet.data() + 4, &wireXid, sizeof wireXid);
    std::memcpy(packet.data() + 28, mac.data(), mac.size());
    std::memcpy(packet.data() + kFixedPart, kMagicCookie, sizeof kMagicCookie);
    std::memcpy(packet.data() + kFixedPart + sizeof kMagicCookie, options.data(), options.size());
    return packet;
}

sockaddr_in ServerBroadcast() {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(67);
    to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    return to;
}

}  // namespace

std::vector<std::uint8_t> DhcpRequestFor(const std::array<std::uint8_t, 6>& mac,
                                         std::uint8_t last) {
    // Type REQUEST, option 50 with the address, the end.
    return BootRequest(mac, 0x5A000000, {53, 1, 3, 50, 4, 10, 200, 1, last, 255});
}

std::vector<std::uint8_t> DhcpDiscoverFor(const std::array<std::uint8_t, 6>& mac,
                                          std::uint32_t xid) {
    return BootRequest(mac, xid, {53, 1, 1, 255});
}

void BroadcastDhcpFrom(const Segment& segment, const std::vector<std::uint8_t>& packet) {
    segment.RunInside([&packet] {
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        const int on = 1;
        EXPECT_EQ(setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on), 0);
        EXPECT_EQ(setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, "eth0", 4), 0);
        const sockaddr_in to = ServerBroadcast();
        EXPECT_EQ(sendto(fd, packet.data(), packet.size(), 0,
                         reinterpret_cast<const sockaddr*>(&to), sizeof to),
                  static_cast<ssize_t>(packet.size()));
        close(fd);
    });
}

std::optional<DhcpReplySeen> ReadDhcpReply(const std::vector<std::uint8_t>& datagram) {
    if (datagram.size() < kFixedPart + sizeof kMagicCookie ||
        std::memcmp(datagram.data() + kFixedPart, kMagicCookie, sizeof kMagicCookie) != 0) {
        return std::nullopt;
    }
    DhcpReplySeen seen;
    std::uint32_t wireXid = 0;
    std::memcpy(&wireXid, datagram.data() + 4, sizeof wireXid);
    seen.xid = ntohl(wireXid);
    std::memcpy(seen.yiaddr.data(), datagram.data() + 16, seen.yiaddr.size());
    std::memcpy(seen.client.data(), datagram.data() + 28, seen.client.size());
    for (std::size_t at = kFixedPart + sizeof kMagicCookie; at < datagram.size();) {
        const std::uint8_t code = datagram[at];
        if (code == 255) break;
        if (code == 0) {
            ++at;
            continue;
        }
        if (at + 1 >= datagram.size()) break;
        const std::size_t length = datagram[at + 1];
        if (code == 53 && length == 1 && at + 2 < datagram.size())
            seen.messageType = datagram[at + 2];
        at += 2 + length;
    }
    return seen;
}

DhcpClientPort::DhcpClientPort(const Segment& segment) {
    std::string failure;
    segment.RunInside([this, &failure] {
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            failure = std::strerror(errno);
            return;
        }
        const int on = 1;
        const int buffer = 32 << 20;  // root: past net.core.rmem_max
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(68);
        if (setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
            setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, Segment::kInterface,
                       static_cast<socklen_t>(std::strlen(Segment::kInterface))) != 0 ||
            setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &buffer, sizeof buffer) != 0 ||
            bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            failure = std::strerror(errno);
            close(fd);
            return;
        }
        fd_ = fd;
    });
    if (fd_ < 0) throw std::runtime_error("cannot open the DHCP client port: " + failure);
}

DhcpClientPort::~DhcpClientPort() { close(fd_); }

bool DhcpClientPort::Send(const std::vector<std::uint8_t>& packet) const {
    const sockaddr_in to = ServerBroadcast();
    return sendto(fd_, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                  sizeof to) == static_cast<ssize_t>(packet.size());
}

std::optional<std::vector<std::uint8_t>> DhcpClientPort::Receive(
    std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::vector<std::uint8_t> datagram(2048);
    for (;;) {
        const ssize_t got = recv(fd_, datagram.data(), datagram.size(), 0);
        if (got >= 0) {
            datagram.resize(static_cast<std::size_t>(got));
            return datagram;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd watched{fd_, POLLIN, 0};
        (void)poll(&watched, 1, static_cast<int>(left.count()) + 1);
    }
}

int DhcpClientPort::Discard() const {
    std::array<std::uint8_t, 2048> datagram{};
    int count = 0;
    while (recv(fd_, datagram.data(), datagram.size(), 0) >= 0) ++count;
    return count;
}

}  // namespace fl::test
