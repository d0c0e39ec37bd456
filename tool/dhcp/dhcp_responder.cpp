#include "dhcp/dhcp_responder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "dhcp/dhcp_decision.h"
#include "dhcp/dhcp_message.h"

namespace fl {
namespace {

constexpr std::uint16_t kServerPort = 67;
constexpr std::uint16_t kClientPort = 68;
// Room for a cabinet of modules switched on together (about 1.3 KB of buffer
// per request): the kernel grants at most net.core.rmem_max.
constexpr int kReceiveBuffer = 1 << 20;

struct Arrival {
    int interfaceIndex = 0;
    in_addr localAddress{};  // the arrival adapter's address
};

// Without an IP_PKTINFO entry both members stay zero; DecideDhcpReply then leaves out the server
// identifier, and the reply is not tied to an adapter.
Arrival ReadArrival(msghdr& header) {
    Arrival arrival;
    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c != nullptr; c = CMSG_NXTHDR(&header, c)) {
        if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
            in_pktinfo info{};
            std::memcpy(&info, CMSG_DATA(c), sizeof info);
            arrival.interfaceIndex = info.ipi_ifindex;
            arrival.localAddress = info.ipi_spec_dst;
        }
    }
    return arrival;
}

}  // namespace

DhcpResponder::~DhcpResponder() { Stop(); }

bool DhcpResponder::Start() {
    if (enabled_.load()) return true;
    const bool opened = Open();
    enabled_.store(true);
    if (opened) worker_ = std::thread([this] { RunWorker(); });
    return opened;
}

void DhcpResponder::Stop() {
    if (!enabled_.load()) return;
    enabled_.store(false);
    if (worker_.joinable()) {
        const std::uint64_t one = 1;
        // Only fails when the counter is full, and then the worker is woken already.
        (void)!write(wake_, &one, sizeof one);
        worker_.join();
    }
    Close();
}

bool DhcpResponder::Open() {
    const int wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake < 0) return false;
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        close(wake);
        return false;
    }
    const int on = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kServerPort);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    // No address reuse: another DHCP server on this machine must make the
    // open fail rather than share the port with it.
    const bool tied =
        interface_.empty() || setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, interface_.c_str(),
                                         static_cast<socklen_t>(interface_.size())) == 0;
    if (!tied || setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0 ||
        bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        close(wake);
        return false;
    }
    // A smaller buffer than asked for still serves: not checked.
    (void)setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kReceiveBuffer, sizeof kReceiveBuffer);
    socket_ = fd;
    wake_ = wake;
    return true;
}

void DhcpResponder::Close() {
    if (socket_ >= 0) close(socket_);
    if (wake_ >= 0) close(wake_);
    socket_ = -1;
    wake_ = -1;
}

void DhcpResponder::RunWorker() {
    std::array<pollfd, 2> watched{{{socket_, POLLIN, 0}, {wake_, POLLIN, 0}}};
    while (enabled_.load()) {
        // Every waiting request is answered before the next wait, and the
        // flag is read before each one: a flood can't hold up a stop.
        while (enabled_.load() && AnswerOne()) {
        }
        if (!enabled_.load()) break;
        // No timeout: Stop's write to the eventfd ends the wait.
        if (poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR) break;
    }
}

bool DhcpResponder::AnswerOne() {
    // Receiving without asking first how many bytes wait: an empty datagram
    // would report zero bytes forever and stall every request behind it.
    std::array<std::uint8_t, kDhcpMaxMessageSize> datagram{};
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(in_pktinfo))> control{};
    iovec data{datagram.data(), datagram.size()};
    msghdr header{};
    header.msg_iov = &data;
    header.msg_iovlen = 1;
    header.msg_control = control.data();
    header.msg_controllen = control.size();
    const ssize_t received = recvmsg(socket_, &header, MSG_DONTWAIT);
    // EAGAIN: nothing waits. Any other error was the socket's pending one,
    // which this receive has cleared; the next wait tells whether more came.
    if (received < 0) return false;
    if ((header.msg_flags & MSG_TRUNC) != 0) return true;

    const Arrival arrival = ReadArrival(header);
    Ipv4Bytes adapterAddress{};
    std::memcpy(adapterAddress.data(), &arrival.localAddress, adapterAddress.size());
    const DhcpDecision decision =
        DecideDhcpReply(datagram.data(), static_cast<std::size_t>(received), adapterAddress,
                        memory_, DhcpClock::now());
    if (decision.remember) memory_.Apply(*decision.remember);
    if (decision.refusal && refusalObserver_) refusalObserver_(*decision.refusal);
    const auto& reply = decision.reply;
    if (!reply) return true;

    // The reply leaves through the adapter the request came in on, from its
    // address: a plain send would follow the default route (or find none).
    sockaddr_in destination{};
    destination.sin_family = AF_INET;
    destination.sin_port = htons(kClientPort);
    destination.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    in_pktinfo route{};
    route.ipi_ifindex = arrival.interfaceIndex;
    route.ipi_spec_dst = arrival.localAddress;
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(in_pktinfo))> sendControl{};
    iovec out{const_cast<std::uint8_t*>(reply->data()), reply->size()};
    msghdr sendHeader{};
    sendHeader.msg_name = &destination;
    sendHeader.msg_namelen = sizeof destination;
    sendHeader.msg_iov = &out;
    sendHeader.msg_iovlen = 1;
    sendHeader.msg_control = sendControl.data();
    sendHeader.msg_controllen = sendControl.size();
    cmsghdr* c = CMSG_FIRSTHDR(&sendHeader);
    c->cmsg_level = IPPROTO_IP;
    c->cmsg_type = IP_PKTINFO;
    c->cmsg_len = CMSG_LEN(sizeof route);
    std::memcpy(CMSG_DATA(c), &route, sizeof route);
    const bool sent = sendmsg(socket_, &sendHeader, 0) == static_cast<ssize_t>(reply->size());
    if (observer_) observer_(*reply, arrival.interfaceIndex, sent);
    return true;
}

}  // namespace fl
