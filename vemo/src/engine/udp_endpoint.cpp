#include "engine/udp_endpoint.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "vemo/vemo.h"

namespace vemo {
namespace {

// 8192 bytes hold only about a dozen answers on Linux (each datagram costs
// far more buffer than its payload), so a burst from a larger plant was lost.
// 1 MiB (about 1600 answers) bridges the few milliseconds a receive thread can
// lose the CPU to the senders during a burst of 1000; 256 KiB did not, measured.
// The kernel caps the request at net.core.rmem_max.
constexpr int kReceiveBufferBytes = 1 << 20;

struct LocalAdapter {
    std::string name;
    unsigned int index = 0;
};

// The first interface that holds the IPv4 address, in the system's order.
std::optional<LocalAdapter> FindAdapterHolding(in_addr address) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return std::nullopt;
    std::optional<LocalAdapter> found;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
        sockaddr_in held{};
        std::memcpy(&held, entry->ifa_addr, sizeof held);
        if (held.sin_addr.s_addr != address.s_addr) continue;
        const unsigned int index = if_nametoindex(entry->ifa_name);
        if (index != 0) found = LocalAdapter{entry->ifa_name, index};
        break;
    }
    freeifaddrs(list);
    return found;
}

bool SetIntOption(int fd, int level, int option, int value) {
    return setsockopt(fd, level, option, &value, sizeof value) == 0;
}

sockaddr_in ProtocolAddress(in_addr_t host) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(VEMO_PORT);
    address.sin_addr.s_addr = host;
    return address;
}

}  // namespace

UdpEndpoint::~UdpEndpoint() { Close(); }

UdpEndpoint::UdpEndpoint(UdpEndpoint&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      adapter_index_(other.adapter_index_),
      adapter_address_(other.adapter_address_) {}

UdpEndpoint& UdpEndpoint::operator=(UdpEndpoint&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        adapter_index_ = other.adapter_index_;
        adapter_address_ = other.adapter_address_;
    }
    return *this;
}

void UdpEndpoint::Close() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

UdpEndpoint UdpEndpoint::Open(const char* address) {
    std::optional<LocalAdapter> adapter;
    in_addr local{};
    if (address != nullptr) {
        if (inet_aton(address, &local) == 0) return {};
        // "0.0.0.0" reads as the any address, as it always has for callers.
        if (local.s_addr != htonl(INADDR_ANY)) {
            adapter = FindAdapterHolding(local);
            if (!adapter) return {};
        }
    }

    UdpEndpoint endpoint;
    endpoint.fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (endpoint.fd_ < 0) return {};
    const int fd = endpoint.fd_;

    if (adapter) {
        // A socket bound to the adapter's own address would not receive the
        // modules' broadcast answers; a wildcard socket tied to the device
        // does, and only those arriving on that adapter. The tie must be made
        // on the fresh socket: changing it later needs privilege.
        if (setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, adapter->name.c_str(),
                       static_cast<socklen_t>(adapter->name.size() + 1)) != 0) {
            return {};
        }
        endpoint.adapter_index_ = adapter->index;
        endpoint.adapter_address_ = local;
    }
    if (!SetIntOption(fd, SOL_SOCKET, SO_BROADCAST, 1) ||
        !SetIntOption(fd, SOL_SOCKET, SO_RCVBUF, kReceiveBufferBytes) ||
        // Lets a receive tell which adapter a datagram came in on.
        !SetIntOption(fd, IPPROTO_IP, IP_PKTINFO, 1)) {
        return {};
    }
    // No address-sharing option: a second endpoint on the same adapter must fail.
    const sockaddr_in bound = ProtocolAddress(htonl(INADDR_ANY));
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0) return {};
    return endpoint;
}

bool UdpEndpoint::SendBroadcast(const void* data, std::size_t size) const noexcept {
    if (fd_ < 0) return false;
    sockaddr_in to = ProtocolAddress(htonl(INADDR_BROADCAST));
    iovec payload{const_cast<void*>(data), size};
    msghdr message{};
    message.msg_name = &to;
    message.msg_namelen = sizeof to;
    message.msg_iov = &payload;
    message.msg_iovlen = 1;

    // Without it the broadcast would follow the default route, not this adapter.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    if (adapter_index_ != 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = IPPROTO_IP;
        header->cmsg_type = IP_PKTINFO;
        header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        in_pktinfo info{};
        info.ipi_ifindex = static_cast<int>(adapter_index_);
        info.ipi_spec_dst = adapter_address_;
        std::memcpy(CMSG_DATA(header), &info, sizeof info);
    }

    ssize_t sent;
    do {
        sent = ::sendmsg(fd_, &message, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent >= 0 && static_cast<std::size_t>(sent) == size;
}

UdpEndpoint::ReceiveStatus UdpEndpoint::Receive(char* buffer, std::size_t capacity,
                                                std::size_t& length) const noexcept {
    if (fd_ < 0) return ReceiveStatus::NothingMore;
    // MSG_TRUNC makes the call give the datagram's real length, so one longer
    // than the buffer is recognised and dropped instead of read cut short.
    const ssize_t received = ::recv(fd_, buffer, capacity, MSG_DONTWAIT | MSG_TRUNC);
    if (received < 0) return errno == EINTR ? ReceiveStatus::Skipped : ReceiveStatus::NothingMore;
    const auto size = static_cast<std::size_t>(received);
    if (size == 0 || size > capacity) return ReceiveStatus::Skipped;
    length = size;
    return ReceiveStatus::Datagram;
}

}  // namespace vemo
