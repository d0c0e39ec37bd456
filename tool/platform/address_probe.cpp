#include "platform/address_probe.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "descriptor/owned_fd.h"

namespace fl {
namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in SocketAddress(std::uint32_t address, std::uint16_t port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(address);
    return to;
}

// A send that failed for want of memory or buffers says nothing about the
// address; every other failure means there is no way to it.
bool OutOfResources(int error) { return error == ENOBUFS || error == ENOMEM; }

// Fractions are cut, so 0.9 ms left gives 0, which WaitForEchoReply takes as expired. A passed
// deadline gives 0 as well, because poll reads a negative timeout as no limit.
int MillisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Echo replies for the socket's own identifier from the address; the kernel
// fills in the identifier and the checksum of a ping socket.
bool WaitForEchoReply(int fd, std::uint32_t address, std::uint16_t sequence,
                      Clock::time_point deadline) {
    // The time left is worked out anew on each pass, so interrupted calls and unrelated packets
    // use up the one deadline instead of restarting it.
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        const int left = MillisecondsLeft(deadline);
        if (left == 0) return false;
        const int polled = poll(&ready, 1, left);
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return false;
        unsigned char reply[256];
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t got =
            recvfrom(fd, reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        // An ICMP error (host unreachable) comes back as a failed receive.
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return false;
        }
        if (static_cast<std::size_t>(got) < sizeof(icmphdr)) continue;
        // A ping socket delivers the ICMP message without its IP header, so this header starts at
        // byte 0. It is copied out because the byte buffer need not be aligned for it.
        icmphdr header{};
        std::memcpy(&header, reply, sizeof header);
        // All three must match: a packet of another type, sequence or sender is dropped and the
        // wait goes on.
        if (header.type == ICMP_ECHOREPLY && ntohs(header.un.echo.sequence) == sequence &&
            ntohl(from.sin_addr.s_addr) == address) {
            return true;
        }
    }
}

// Probes run on several threads at once: the error's text by a thread-safe way.
std::string Failure(const char* what, int error) {
    return std::string(what) + ": " + std::error_code(error, std::generic_category()).message();
}

ProbeReport CouldNotRun(ProbeMethod method, std::string failure) {
    return {false, method, std::move(failure)};
}

// Nothing when this user may not open a ping socket.
std::optional<ProbeReport> Ping(std::uint32_t address, std::chrono::milliseconds timeout) {
    const OwnedFd fd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP));
    if (fd.Get() < 0) {
        const int error = errno;
        if (ClassifyPingSocketError(error) == PingSocketError::NotAllowed) return std::nullopt;
        return CouldNotRun(ProbeMethod::Ping, Failure("no socket for the ping", error));
    }
    constexpr std::uint16_t kSequence = 1;
    icmphdr request{};
    request.type = ICMP_ECHO;
    request.un.echo.sequence = htons(kSequence);
    const sockaddr_in to = SocketAddress(address, 0);
    const auto deadline = Clock::now() + timeout;
    if (sendto(fd.Get(), &request, sizeof request, 0, reinterpret_cast<const sockaddr*>(&to),
               sizeof to) < 0) {
        const int error = errno;
        if (OutOfResources(error)) {
            return CouldNotRun(ProbeMethod::Ping, Failure("the echo request was not sent", error));
        }
        return ProbeReport{false, ProbeMethod::Ping};  // no route: nobody there to answer
    }
    return ProbeReport{WaitForEchoReply(fd.Get(), address, kSequence, deadline), ProbeMethod::Ping};
}

// Whether /proc/net/arp holds a complete entry for the address; nothing, and
// the reason in error, when the table can't be read.
std::optional<bool> NeighbourKnown(std::uint32_t address, int& error) {
    errno = 0;
    std::ifstream table("/proc/net/arp");
    if (!table) {
        error = errno != 0 ? errno : EIO;
        return std::nullopt;
    }
    std::string line;
    std::getline(table, line);  // the heading
    char wanted[INET_ADDRSTRLEN] = {};
    const in_addr a{htonl(address)};
    inet_ntop(AF_INET, &a, wanted, sizeof wanted);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string ip, type, flags;
        if (!(fields >> ip >> type >> flags) || ip != wanted) continue;
        // ATF_COM: the neighbour answered the address resolution.
        if ((std::strtoul(flags.c_str(), nullptr, 16) & 0x2u) != 0) return true;
    }
    return false;
}

}  // namespace

PingSocketError ClassifyPingSocketError(int error) {
    switch (error) {
        case EACCES:  // outside net.ipv4.ping_group_range
        case EPERM:
        case EPROTONOSUPPORT:  // a kernel without ping sockets
        case ESOCKTNOSUPPORT:
            return PingSocketError::NotAllowed;
        default:
            return PingSocketError::CouldNotRun;
    }
}

ProbeReport ProbeAddressByNeighbourTable(std::uint32_t address, std::chrono::milliseconds timeout) {
    constexpr ProbeMethod kTable = ProbeMethod::NeighbourTable;
    const auto lookUp = [address]() -> std::optional<ProbeReport> {
        int error = 0;
        const std::optional<bool> known = NeighbourKnown(address, error);
        if (!known) {
            return CouldNotRun(kTable, Failure("the neighbour table can't be read", error));
        }
        if (*known) return ProbeReport{true, kTable};
        return std::nullopt;
    };
    if (std::optional<ProbeReport> done = lookUp()) return *done;
    // One datagram to the discard port makes the kernel resolve the address.
    const OwnedFd fd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (fd.Get() < 0)
        return CouldNotRun(kTable, Failure("no socket to resolve the address", errno));
    const sockaddr_in to = SocketAddress(address, 9);
    const char nothing = 0;
    if (sendto(fd.Get(), &nothing, 0, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to),
               sizeof to) < 0) {
        const int error = errno;
        if (OutOfResources(error)) {
            return CouldNotRun(kTable,
                               Failure("the datagram to resolve the address was not sent", error));
        }
        return {false, kTable};
    }
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (std::optional<ProbeReport> done = lookUp()) return *done;
    }
    return {false, kTable};
}

ProbeReport ProbeAddress(std::uint32_t address, std::chrono::milliseconds timeout) {
    if (std::optional<ProbeReport> pinged = Ping(address, timeout)) return *pinged;
    return ProbeAddressByNeighbourTable(address, timeout);
}

}  // namespace fl
