/*
 * Gives tests a bound IPv4 datagram socket and turns what arrives into one string per datagram.
 * The constructor either leaves a bound descriptor in fd_ or throws; the send and receive methods
 * then share that descriptor until the destructor closes it. Setup and send errors are thrown with
 * the errno text, while the receive methods throw no socket errors and return what they have, so
 * callers judge a timeout by the number of strings.
 */
#include "udp_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace fl::test {
namespace {

// Reads errno, so it has to be called before close() or another call that may overwrite it.
std::runtime_error Failure(const char* step) {
    return std::runtime_error(std::string(step) + ": " + std::strerror(errno));
}

}  // namespace

// The destructor does not run for a constructor that throws, so the failure paths after socket()
// close fd_ themselves.
UdpSocket::UdpSocket(std::uint16_t port, const std::string& device, bool share_port) {
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw Failure("socket");
    const int on = 1;
    const int buffer = 4 * 1024 * 1024;
    // The result is not checked because the size is only a wish: the kernel may grant less, and
    // the socket still works.
    setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    // These options come before bind(), since SO_REUSEADDR has to be set by then to let the port
    // be shared.
    if (setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        (share_port && setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) ||
        (!device.empty() && setsockopt(fd_, SOL_SOCKET, SO_BINDTODEVICE, device.c_str(),
                                       static_cast<socklen_t>(device.size())) != 0)) {
        const auto error = Failure("setsockopt");
        close(fd_);
        throw error;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const auto error = Failure("bind");
        close(fd_);
        throw error;
    }
}

UdpSocket::~UdpSocket() { close(fd_); }

void UdpSocket::SendBroadcast(std::string_view bytes, std::uint16_t port) const {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    if (sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to),
               sizeof to) != static_cast<ssize_t>(bytes.size())) {
        throw Failure("sendto");
    }
}

void UdpSocket::SendTo(std::string_view bytes, const std::string& address,
                       std::uint16_t port) const {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1) throw Failure("inet_pton");
    if (sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to),
               sizeof to) != static_cast<ssize_t>(bytes.size())) {
        throw Failure("sendto");
    }
}

// The settle wait starts anew after each datagram. The limit is checked only between waits, so
// with settle 200 ms and limit 5000 ms a call can last about 5200 ms.
std::vector<std::string> UdpSocket::Receive(std::chrono::milliseconds settle,
                                            std::chrono::milliseconds limit) const {
    std::vector<std::string> received;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Larger than the biggest UDP payload over IPv4, 65507 bytes, so recv() cuts nothing off.
    std::vector<char> buffer(65536);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd poll_fd{fd_, POLLIN, 0};
        if (poll(&poll_fd, 1, static_cast<int>(settle.count())) <= 0) break;
        const ssize_t n = recv(fd_, buffer.data(), buffer.size(), 0);
        // A datagram of zero length is kept as an empty string; a failed recv() adds nothing and
        // the loop goes on.
        if (n >= 0) received.emplace_back(buffer.data(), static_cast<std::size_t>(n));
    }
    return received;
}

std::vector<std::string> UdpSocket::ReceiveCount(std::size_t count,
                                                 std::chrono::milliseconds limit) const {
    std::vector<std::string> received;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::vector<char> buffer(65536);
    while (received.size() < count) {
        // The wait shrinks to the time left, so the whole call keeps to the limit: with 500 ms and
        // a first datagram after 120 ms, the next poll() waits at most 380 ms.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd poll_fd{fd_, POLLIN, 0};
        if (poll(&poll_fd, 1, static_cast<int>(left.count())) <= 0) break;
        const ssize_t n = recv(fd_, buffer.data(), buffer.size(), 0);
        if (n >= 0) received.emplace_back(buffer.data(), static_cast<std::size_t>(n));
    }
    return received;
}

}  // namespace fl::test
