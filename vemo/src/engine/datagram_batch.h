// Datagrams taken from the endpoints' sockets in one go (recvmmsg), so that
// the receive thread holds the engine lock for a batch's receiving alone and
// parses outside it.
#pragma once

#include <sys/socket.h>

#include <array>
#include <cstddef>

#include "protocol/protocol.h"

namespace vemo {

class DatagramBatch {
  public:
    static constexpr std::size_t kCapacity = 64;

    DatagramBatch() noexcept;
    ~DatagramBatch();
    DatagramBatch(const DatagramBatch&) = delete;
    DatagramBatch& operator=(const DatagramBatch&) = delete;

    std::size_t Size() const noexcept { return count_; }

    // Takes waiting datagrams from a non-blocking socket into the free room
    // without blocking; gives false when the room ran out first, so the
    // socket may hold more.
    bool ReceiveFrom(int fd) noexcept;

    // Hands the text of each datagram of 1 to kMaxDatagramSize bytes, closed
    // by a zero byte, to handle in arrival order (empty and longer ones are
    // dropped), then wipes every buffer and empties the batch: the library
    // hears its own configure requests come back, passwords included.
    template <typename Handle>
    void Consume(Handle&& handle) noexcept {
        for (std::size_t i = 0; i < count_; ++i) {
            if (usable_[i]) handle(static_cast<const char*>(texts_[i].data()));
        }
        Wipe();
    }

    // Wipes every buffer and empties the batch without reading it.
    void Wipe() noexcept;

  private:
    std::array<std::array<char, kMaxDatagramSize + 1>, kCapacity> texts_;
    std::array<iovec, kCapacity> payloads_;
    std::array<mmsghdr, kCapacity> headers_;
    std::array<std::size_t, kCapacity> written_;  // bytes the kernel wrote into each text
    std::array<bool, kCapacity> usable_;
    std::size_t count_ = 0;
};

}  // namespace vemo
