// Every IPv4 UDP datagram that crosses one interface, seen from a packet
// socket (needs CAP_NET_RAW, so make it as root inside the namespace of the
// interface, for example with Segment::RunInside).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace fl::test {

struct CapturedDatagram {
    std::string source;       // "a.b.c.d"
    std::string destination;  // "a.b.c.d"
    std::uint16_t source_port = 0;
    std::uint16_t destination_port = 0;
    std::string payload;
};

class PacketCapture {
  public:
    // Throws std::runtime_error when the socket can't be made.
    explicit PacketCapture(const std::string& interface_name);
    ~PacketCapture();
    PacketCapture(const PacketCapture&) = delete;
    PacketCapture& operator=(const PacketCapture&) = delete;

    // What arrived since the last call, waiting up to settle for stragglers
    // after the last datagram seen.
    std::vector<CapturedDatagram> Take(
        std::chrono::milliseconds settle = std::chrono::milliseconds(100));

  private:
    int fd_ = -1;
};

}  // namespace fl::test
