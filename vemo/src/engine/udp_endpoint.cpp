#include "engine/udp_endpoint.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "engine/local_address.h"
#include "vemo/vemo.h"

namespace vemo {
namespace {

// 8192 bytes hold only about a dozen answers on Linux (each queued datagram
// costs about 1280 bytes of buffer), so a burst from a larger plant was lost.
// 8 MiB (the kernel grants twice the request: some 13,000 answers) bridges
// the moments the receive thread loses the CPU during a burst. Without
// CAP_NET_ADMIN the kernel caps the request at net.core.rmem_max (stock
// Debian: 212992, granting 425984 bytes); the programs read the granted size
// back from the sockets and warn when it is small.
constexpr int kReceiveBufferBytes = 8 << 20;

bool SetIntOption(int fd, int level, int option, int value) {
    return setsockopt(fd, level, option, &value, sizeof value) == 0;
}

// SO_RCVBUFFORCE passes the cap where the caller may (CAP_NET_ADMIN); everyone
// else gets the capped SO_RCVBUF.
bool SetReceiveBuffer(int fd) {
    return SetIntOption(fd, SOL_SOCKET, SO_RCVBUFFORCE, kReceiveBufferBytes) ||
           SetIntOption(fd, SOL_SOCKET, SO_RCVBUF, kReceiveBufferBytes);
}

int GrantedReceiveBuffer(int fd) {
    int granted = 0;
    socklen_t size = sizeof granted;
    if (getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &granted, &size) != 0) return 0;
    return granted;
}

sockaddr_in ProtocolAddress(in_addr_t host) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(VEMO_PORT);
    address.sin_addr.s_addr = host;
    return address;
}

struct SocketSetup {
    unsigned int device_index = 0;  // 0: tied to no device
    bool sends = false;
    in_addr_t bound_host = htonl(INADDR_ANY);
};

// A non-blocking UDP socket on port 3250 as setup says, or a closed one.
OwnedSocket OpenSocket(const SocketSetup& setup) {
    OwnedSocket socket(::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    const int fd = socket.fd();
    if (fd < 0) return {};
    // By index, on the fresh socket: changing the tie later needs privilege.
    if (setup.device_index != 0 &&
        !SetIntOption(fd, SOL_SOCKET, SO_BINDTOIFINDEX, static_cast<int>(setup.device_index))) {
        return {};
    }
    if ((setup.sends && !SetIntOption(fd, SOL_SOCKET, SO_BROADCAST, 1)) || !SetReceiveBuffer(fd)) {
        return {};
    }
    // No address-sharing option: a port held on this address must make it fail.
    const sockaddr_in bound = ProtocolAddress(setup.bound_host);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0) return {};
    return socket;
}

}  // namespace

OwnedSocket::~OwnedSocket() { Close(); }

OwnedSocket::OwnedSocket(OwnedSocket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

OwnedSocket& OwnedSocket::operator=(OwnedSocket&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void OwnedSocket::Close() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

UdpEndpoint UdpEndpoint::Open(const char* address, std::span<const UdpEndpoint> opened) {
    in_addr local{};
    if (address != nullptr && inet_aton(address, &local) == 0) return {};
    UdpEndpoint endpoint;
    if (local.s_addr == htonl(INADDR_ANY)) {
        endpoint.own_ = OpenSocket({.sends = true});
        return endpoint;
    }

    const std::optional<unsigned int> device = DeviceHoldingAddress(local);
    if (!device) return {};
    endpoint.own_ =
        OpenSocket({.device_index = *device, .sends = true, .bound_host = local.s_addr});
    if (!endpoint.IsOpen()) return {};
    endpoint.device_index_ = *device;
    endpoint.device_address_ = local;
    for (const UdpEndpoint& earlier : opened) {
        if (earlier.device_index_ == *device && earlier.broadcast_) {
            endpoint.broadcast_ = earlier.broadcast_;
            endpoint.broadcast_lent_ = true;
            return endpoint;
        }
    }
    // A socket bound to the adapter's own address never sees a broadcast.
    OwnedSocket broadcast =
        OpenSocket({.device_index = *device, .bound_host = htonl(INADDR_BROADCAST)});
    if (broadcast.fd() < 0) return {};
    endpoint.broadcast_ = std::make_shared<const OwnedSocket>(std::move(broadcast));
    return endpoint;
}

int UdpEndpoint::BroadcastDescriptor() const noexcept {
    return broadcast_ && !broadcast_lent_ ? broadcast_->fd() : -1;
}

int UdpEndpoint::ReceiveBufferBytes() const noexcept {
    if (!IsOpen()) return 0;
    const int own = GrantedReceiveBuffer(own_.fd());
    if (!broadcast_) return own;
    return std::min(own, GrantedReceiveBuffer(broadcast_->fd()));
}

void UdpEndpoint::Close() noexcept {
    own_.Close();
    broadcast_.reset();
    broadcast_lent_ = false;
    device_index_ = 0;
}

bool UdpEndpoint::SendBroadcast(const void* data, std::size_t size) const noexcept {
    if (!IsOpen()) return false;
    sockaddr_in to = ProtocolAddress(htonl(INADDR_BROADCAST));
    iovec payload{const_cast<void*>(data), size};
    msghdr message{};
    message.msg_name = &to;
    message.msg_namelen = sizeof to;
    message.msg_iov = &payload;
    message.msg_iovlen = 1;

    // Names the adapter and the source: without it the broadcast would follow
    // the default route, and a second address of a device would send from
    // the first.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    if (device_index_ != 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = IPPROTO_IP;
        header->cmsg_type = IP_PKTINFO;
        header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        in_pktinfo info{};
        info.ipi_ifindex = static_cast<int>(device_index_);
        info.ipi_spec_dst = device_address_;
        std::memcpy(CMSG_DATA(header), &info, sizeof info);
    }

    ssize_t sent;
    do {
        sent = ::sendmsg(own_.fd(), &message, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent >= 0 && static_cast<std::size_t>(sent) == size;
}

}  // namespace vemo
