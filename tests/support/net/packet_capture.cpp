/*
 * Reads UDP datagrams off one interface through a packet socket bound to it. The constructor opens
 * and binds the socket, and from then on the kernel queues what arrives until Take drains it. Take
 * hands each packet to Decode, which checks the IP and UDP headers before trusting their lengths
 * and fills a CapturedDatagram; packets it turns down are dropped silently.
 */
#include "packet_capture.h"

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <netinet/ip.h>
#include <netinet/udp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace fl::test {
namespace {

std::string AddressText(std::uint32_t network_order) {
    char text[INET_ADDRSTRLEN] = {};
    in_addr address{network_order};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

bool Decode(const unsigned char* bytes, std::size_t length, CapturedDatagram& datagram) {
    if (length < sizeof(iphdr)) return false;
    iphdr ip{};
    std::memcpy(&ip, bytes, sizeof ip);
    // ihl counts 32-bit words, so the usual 5 gives 20 bytes; a larger value means IP options
    // stand before the UDP header.
    const std::size_t header = static_cast<std::size_t>(ip.ihl) * 4;
    if (ip.version != 4 || ip.protocol != IPPROTO_UDP || header < sizeof ip ||
        length < header + sizeof(udphdr)) {
        return false;
    }
    udphdr udp{};
    std::memcpy(&udp, bytes + header, sizeof udp);
    const std::size_t udp_length = ntohs(udp.len);
    // The UDP length covers its own 8-byte header. With a 20-byte IP header and a UDP length of
    // 12, the payload is the 4 bytes from offset 28; anything after them, such as link padding, is
    // left out.
    if (udp_length < sizeof udp || header + udp_length > length) return false;
    datagram.source = AddressText(ip.saddr);
    datagram.destination = AddressText(ip.daddr);
    datagram.source_port = ntohs(udp.source);
    datagram.destination_port = ntohs(udp.dest);
    datagram.payload.assign(reinterpret_cast<const char*>(bytes + header + sizeof udp),
                            udp_length - sizeof udp);
    return true;
}

}  // namespace

PacketCapture::PacketCapture(const std::string& interface_name) {
    const unsigned index = if_nametoindex(interface_name.c_str());
    if (index == 0) throw std::runtime_error("no interface " + interface_name);
    // SOCK_DGRAM makes the kernel strip the link-layer header, so a received packet starts at the
    // IP header, where Decode expects it.
    fd_ = socket(AF_PACKET, SOCK_DGRAM | SOCK_CLOEXEC, htons(ETH_P_IP));
    if (fd_ < 0) throw std::runtime_error(std::string("packet socket: ") + std::strerror(errno));
    sockaddr_ll address{};
    address.sll_family = AF_PACKET;
    address.sll_protocol = htons(ETH_P_IP);
    address.sll_ifindex = static_cast<int>(index);
    if (bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // Saved before close, which may overwrite errno. The close is needed because a constructor
        // that throws never gets its destructor run.
        const std::string reason = std::strerror(errno);
        close(fd_);
        throw std::runtime_error("binding the packet socket: " + reason);
    }
    const int buffer = 8 * 1024 * 1024;
    setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
}

PacketCapture::~PacketCapture() {
    if (fd_ >= 0) close(fd_);
}

std::vector<CapturedDatagram> PacketCapture::Take(std::chrono::milliseconds settle) {
    std::vector<CapturedDatagram> taken;
    std::vector<unsigned char> buffer(65536);
    for (;;) {
        pollfd poll_fd{fd_, POLLIN, 0};
        // The wait starts anew after each packet, also one that Decode rejects, so Take returns
        // after settle of silence, not settle after the call.
        if (poll(&poll_fd, 1, static_cast<int>(settle.count())) <= 0) return taken;
        const ssize_t n = recv(fd_, buffer.data(), buffer.size(), 0);
        if (n <= 0) continue;
        CapturedDatagram datagram;
        if (!Decode(buffer.data(), static_cast<std::size_t>(n), datagram)) continue;
        taken.push_back(std::move(datagram));
    }
}

}  // namespace fl::test
