// A plain UDP socket for tests that speak to simulators or listen in a
// namespace: broadcast allowed, optionally tied to one interface.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fl::test {

class UdpSocket {
  public:
    // Binds 0.0.0.0:port (0: any free port) in the calling thread's namespace,
    // tied to device unless it is empty; share_port sets SO_REUSEADDR so that
    // it can listen beside a simulator. Throws std::runtime_error on failure.
    explicit UdpSocket(std::uint16_t port, const std::string& device = {}, bool share_port = false);
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Sends bytes as they are (add the closing zero byte yourself) to
    // 255.255.255.255:port.
    void SendBroadcast(std::string_view bytes, std::uint16_t port = 3250) const;
    // The same to address (dotted text):port.
    void SendTo(std::string_view bytes, const std::string& address, std::uint16_t port) const;

    // Datagrams received until none came for settle, or limit passed.
    std::vector<std::string> Receive(
        std::chrono::milliseconds settle,
        std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    // Waits up to limit for count datagrams.
    std::vector<std::string> ReceiveCount(std::size_t count, std::chrono::milliseconds limit) const;

  private:
    int fd_ = -1;
};

}  // namespace fl::test
