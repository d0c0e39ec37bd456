/*
 * Asks the kernel over a routing netlink socket for its IPv4 addresses and gives the index of the
 * device whose entry matches the wanted one. DeviceHoldingAddress opens a socket for the one call,
 * RequestAddressDump sends the question, and EntryHolds judges the entries as the replies are read
 * up to the closing NLMSG_DONE. Addresses stay in network byte order throughout, so they compare
 * without conversion.
 */
#include "engine/local_address.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vemo {
namespace {

// Closes the routing socket however the dump ends.
class RoutingSocket {
  public:
    RoutingSocket() : fd_(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE)) {}
    ~RoutingSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor a second time.
    RoutingSocket(const RoutingSocket&) = delete;
    RoutingSocket& operator=(const RoutingSocket&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

bool RequestAddressDump(int fd) {
    struct {
        nlmsghdr header;
        ifaddrmsg body;
    } request{};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = RTM_GETADDR;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = 1;
    request.body.ifa_family = AF_INET;
    // The port id left at zero addresses the kernel itself.
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    return ::sendto(fd, &request, sizeof request, 0, reinterpret_cast<const sockaddr*>(&kernel),
                    sizeof kernel) == static_cast<ssize_t>(sizeof request);
}

// The address an IPv4 entry holds: its local one (on a point-to-point
// device IFA_ADDRESS is the peer's), else IFA_ADDRESS.
bool EntryHolds(const nlmsghdr* message, in_addr address) {
    const auto* entry = static_cast<const ifaddrmsg*>(NLMSG_DATA(message));
    if (entry->ifa_family != AF_INET) return false;
    // The attributes by hand: the RTA_ macros mix signed and unsigned lengths.
    const auto* cursor = reinterpret_cast<const unsigned char*>(IFA_RTA(entry));
    std::size_t left = IFA_PAYLOAD(message);
    const unsigned char* local = nullptr;
    const unsigned char* peer = nullptr;
    while (left >= sizeof(rtattr)) {
        rtattr attribute{};
        std::memcpy(&attribute, cursor, sizeof attribute);
        // A length of 0 would keep the loop on the same attribute forever, and one beyond left
        // would read past the entry.
        if (attribute.rta_len < sizeof(rtattr) || attribute.rta_len > left) break;
        if (attribute.rta_len == RTA_LENGTH(sizeof(in_addr))) {
            if (attribute.rta_type == IFA_LOCAL) local = cursor + RTA_LENGTH(0);
            if (attribute.rta_type == IFA_ADDRESS) peer = cursor + RTA_LENGTH(0);
        }
        // Attributes start on 4-byte boundaries: a length of 9 moves the cursor by 12. The last
        // one may come without its padding, so step can exceed left, and subtracting it would wrap
        // the unsigned count.
        const std::size_t step = RTA_ALIGN(attribute.rta_len);
        if (step >= left) break;
        cursor += step;
        left -= step;
    }
    const unsigned char* held = local != nullptr ? local : peer;
    if (held == nullptr) return false;
    in_addr value{};
    std::memcpy(&value, held, sizeof value);
    return value.s_addr == address.s_addr;
}

}  // namespace

std::optional<unsigned int> DeviceHoldingAddress(in_addr address) {
    RoutingSocket socket;
    if (socket.fd() < 0 || !RequestAddressDump(socket.fd())) return std::nullopt;
    std::optional<unsigned int> found;
    // The whole dump is read, so a match in an early part ends nothing early.
    alignas(nlmsghdr) char buffer[16384];
    for (;;) {
        const ssize_t received = ::recv(socket.fd(), buffer, sizeof buffer, 0);
        if (received < 0 && errno == EINTR) continue;
        // A dump cut short counts as a failure, even if a match was already found.
        if (received <= 0) return std::nullopt;
        auto remaining = static_cast<unsigned int>(received);
        // NLMSG_NEXT also lowers remaining by the aligned message length, which ends the loop once
        // the datagram is used up.
        for (const auto* message = reinterpret_cast<const nlmsghdr*>(buffer);
             NLMSG_OK(message, remaining); message = NLMSG_NEXT(message, remaining)) {
            if (message->nlmsg_type == NLMSG_DONE) return found;
            if (message->nlmsg_type == NLMSG_ERROR) return std::nullopt;
            // Once found is set, later entries are skipped, so the first match stays.
            if (message->nlmsg_type != RTM_NEWADDR || found) continue;
            if (EntryHolds(message, address)) {
                found = static_cast<const ifaddrmsg*>(NLMSG_DATA(message))->ifa_index;
            }
        }
    }
}

}  // namespace vemo
