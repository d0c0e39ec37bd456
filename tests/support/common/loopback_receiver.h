// A UDP socket on 127.0.0.1 with a port of the system's choice, for tests
// that check what the tool hands off to a caller listening there.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace fl::test {

class LoopbackReceiver {
  public:
    LoopbackReceiver() : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port_ = ntohs(address.sin_port);
        }
    }
    ~LoopbackReceiver() {
        if (fd_ >= 0) ::close(fd_);
    }
    LoopbackReceiver(const LoopbackReceiver&) = delete;
    LoopbackReceiver& operator=(const LoopbackReceiver&) = delete;

    // 0 when the socket could not be bound.
    std::uint16_t port() const { return port_; }

    // One datagram's bytes, or nothing within timeout_ms.
    std::optional<std::string> Receive(int timeout_ms, sockaddr_in* source = nullptr) {
        pollfd waiting{fd_, POLLIN, 0};
        if (::poll(&waiting, 1, timeout_ms) != 1) return std::nullopt;
        std::array<char, 2048> buffer{};
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t got = ::recvfrom(fd_, buffer.data(), buffer.size(), 0,
                                       reinterpret_cast<sockaddr*>(&from), &length);
        if (got < 0) return std::nullopt;
        if (source != nullptr) *source = from;
        return std::string(buffer.data(), static_cast<std::size_t>(got));
    }

  private:
    int fd_;
    std::uint16_t port_ = 0;
};

}  // namespace fl::test
