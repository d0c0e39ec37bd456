// One UDP endpoint of the module protocol on port 3250: the sockets that
// receive the answers for one local address and send its requests to the
// limited broadcast address.
#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <memory>
#include <span>

namespace vemo {

// A socket descriptor, closed with its owner.
class OwnedSocket {
  public:
    OwnedSocket() noexcept = default;
    explicit OwnedSocket(int fd) noexcept : fd_(fd) {}
    ~OwnedSocket();
    OwnedSocket(OwnedSocket&& other) noexcept;
    OwnedSocket& operator=(OwnedSocket&& other) noexcept;
    OwnedSocket(const OwnedSocket&) = delete;
    OwnedSocket& operator=(const OwnedSocket&) = delete;

    int fd() const noexcept { return fd_; }
    void Close() noexcept;

  private:
    int fd_ = -1;
};

// On an adapter an endpoint is a pair of sockets tied to the adapter's device
// by index: one bound to the adapter's address (the unicast answers, and the
// source of every send) and one bound to 255.255.255.255 (the modules'
// broadcast answers on that device). Neither collides with another program's
// socket on 127.0.0.1:3250 or on another adapter's address, and no reuse
// option is set, so an endpoint fails only where its own address:3250 is
// taken. A second address of a device shares the device's broadcast socket,
// so each broadcast answer is received once. On "any address" an endpoint is
// one socket bound to 0.0.0.0:3250, tied to no device.
class UdpEndpoint {
  public:
    UdpEndpoint() noexcept = default;

    // address: dotted IPv4 text (read as inet_addr reads it) of a local
    // adapter, or nullptr (or "0.0.0.0") for any address. opened: the
    // endpoints already open; one on the same device lends its broadcast
    // socket. Gives a closed endpoint when no device holds the address or a
    // socket can't be set up or bound.
    static UdpEndpoint Open(const char* address, std::span<const UdpEndpoint> opened);

    bool IsOpen() const noexcept { return own_.fd() >= 0; }
    // The sockets that receive for this endpoint, each descriptor -1 when
    // there is none: its own, and the broadcast socket unless it was lent
    // by an endpoint opened earlier, which reads it.
    int OwnDescriptor() const noexcept { return own_.fd(); }
    int BroadcastDescriptor() const noexcept;

    // The smallest receive buffer the kernel granted this endpoint's sockets,
    // in bytes as it reports them (twice what was granted of the request); 0
    // when closed.
    int ReceiveBufferBytes() const noexcept;

    // Sends the bytes to 255.255.255.255:3250 once; true when all went out.
    bool SendBroadcast(const void* data, std::size_t size) const noexcept;

    void Close() noexcept;

  private:
    OwnedSocket own_;
    std::shared_ptr<const OwnedSocket> broadcast_;
    bool broadcast_lent_ = false;
    // Set for an endpoint on an adapter: every send names the adapter and its
    // address, so the broadcast leaves through that adapter with that source.
    unsigned int device_index_ = 0;
    in_addr device_address_{};
};

}  // namespace vemo
