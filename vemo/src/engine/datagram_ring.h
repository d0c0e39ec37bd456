// Datagrams on their way from the sockets to the parser: a ring of slots
// received into (recvmmsg, straight into the slots) and parsed from. With the
// two apart, a callback that runs long, or a receive thread that waits for the
// CPU or the engine lock, no longer stops the draining of the sockets: the
// ring holds what arrives meanwhile.
//
// ReceiveFrom by one thread at a time (the engine's endpoint lock), Waiting
// and Consume by the receive thread alone, Full by anyone; Wipe with no
// thread receiving or consuming.
#pragma once

#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>

#include "protocol/protocol.h"

namespace vemo {

class DatagramRing {
  public:
    // Some 12 ms of a burst at 80,000 answers a second, on top of what the
    // socket buffer holds; 1.5 MB, touched once when the engine is made.
    static constexpr std::size_t kCapacity = 1024;
    // At most this many datagrams per recvmmsg and per Consume.
    static constexpr std::size_t kBatch = 64;

    DatagramRing() noexcept;
    ~DatagramRing();
    DatagramRing(const DatagramRing&) = delete;
    DatagramRing& operator=(const DatagramRing&) = delete;

    // Takes up to limit waiting datagrams from a non-blocking socket into
    // free slots without blocking and hands them to the receive thread; gives
    // how many it took. Fewer than limit: the socket is empty, can't be read
    // or the ring is full.
    std::size_t ReceiveFrom(int fd, std::size_t limit) noexcept;
    bool Full() const noexcept;

    // Datagrams received and not yet consumed.
    std::size_t Waiting() const noexcept;

    // Hands the text of each of the oldest datagrams, up to kBatch, to handle
    // in arrival order: those of 1 to kMaxDatagramSize bytes, closed by a
    // zero byte (empty and longer ones are dropped). Then wipes their slots
    // and gives them back to the reader: the library hears its own configure
    // requests come back, passwords included. Gives how many it consumed.
    template <typename Handle>
    std::size_t Consume(Handle&& handle) noexcept {
        const std::size_t first = consumed_.load(std::memory_order_relaxed);
        const std::size_t count =
            std::min(received_.load(std::memory_order_acquire) - first, kBatch);
        for (std::size_t i = first; i < first + count; ++i) {
            const Slot& slot = slots_[i % kCapacity];
            if (slot.usable) handle(static_cast<const char*>(slot.text.data()));
        }
        WipeSlots(first, count);
        consumed_.store(first + count, std::memory_order_release);
        return count;
    }

    // Wipes every slot and empties the ring without reading it.
    void Wipe() noexcept;

  private:
    struct Slot {
        std::array<char, kMaxDatagramSize + 1> text;
        std::size_t written;  // bytes the kernel wrote into text
        bool usable;
    };

    void WipeSlots(std::size_t first, std::size_t count) noexcept;

    std::array<Slot, kCapacity> slots_;
    std::array<iovec, kCapacity> payloads_;
    std::array<mmsghdr, kBatch> headers_;  // the reader's, for one recvmmsg
    // Datagrams received and consumed since the engine was made; a slot is
    // the count modulo kCapacity. Each written by its own thread alone.
    std::atomic<std::size_t> received_{0};
    std::atomic<std::size_t> consumed_{0};
};

}  // namespace vemo
