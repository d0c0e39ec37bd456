#include "engine/datagram_ring.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/vector_registers.h"

namespace vemo {

DatagramRing::DatagramRing() noexcept {
    for (std::size_t i = 0; i < kCapacity; ++i) {
        slots_[i].text.fill('\0');
        slots_[i].written = 0;
        slots_[i].usable = false;
        payloads_[i] = {slots_[i].text.data(), kMaxDatagramSize};
    }
}

DatagramRing::~DatagramRing() { Wipe(); }

bool DatagramRing::Full() const noexcept {
    return received_.load(std::memory_order_relaxed) - consumed_.load(std::memory_order_acquire) ==
           kCapacity;
}

std::size_t DatagramRing::Waiting() const noexcept {
    return received_.load(std::memory_order_acquire) - consumed_.load(std::memory_order_relaxed);
}

std::size_t DatagramRing::ReceiveFrom(int fd, std::size_t limit) noexcept {
    std::size_t taken = 0;
    while (taken < limit) {
        const std::size_t first = received_.load(std::memory_order_relaxed);
        const std::size_t free = kCapacity - (first - consumed_.load(std::memory_order_acquire));
        const std::size_t index = first % kCapacity;
        // One call fills slots that lie one after the other: up to the ring's end.
        const std::size_t room = std::min({free, kCapacity - index, kBatch, limit - taken});
        if (room == 0) return taken;
        for (std::size_t i = 0; i < room; ++i) {
            headers_[i] = {};
            headers_[i].msg_hdr.msg_iov = &payloads_[index + i];
            headers_[i].msg_hdr.msg_iovlen = 1;
        }
        const int received =
            ::recvmmsg(fd, headers_.data(), static_cast<unsigned int>(room), MSG_DONTWAIT, nullptr);
        if (received < 0 && errno == EINTR) continue;
        // Nothing waiting, or the socket can't be read: either way done with it.
        if (received <= 0) return taken;
        for (std::size_t i = 0; i < static_cast<std::size_t>(received); ++i) {
            Slot& slot = slots_[index + i];
            const std::size_t length = headers_[i].msg_len;
            slot.written = std::min(length, kMaxDatagramSize);
            // A datagram longer than the buffer was cut short: dropped, never read in part.
            slot.usable = length > 0 && (headers_[i].msg_hdr.msg_flags & MSG_TRUNC) == 0;
            slot.text[slot.written] = '\0';
        }
        received_.store(first + static_cast<std::size_t>(received), std::memory_order_release);
        taken += static_cast<std::size_t>(received);
        if (static_cast<std::size_t>(received) < room) return taken;
    }
    return taken;
}

void DatagramRing::WipeSlots(std::size_t first, std::size_t count) noexcept {
    if (count == 0) return;
    // explicit_bzero: a plain memset of memory read no more may be dropped.
    for (std::size_t i = first; i < first + count; ++i) {
        Slot& slot = slots_[i % kCapacity];
        explicit_bzero(slot.text.data(), slot.written);
        slot.written = 0;
        slot.usable = false;
    }
    // Parsing read the texts, an echo of our own request among them, through these.
    WipeVectorRegisters();
}

void DatagramRing::Wipe() noexcept {
    const std::size_t first = consumed_.load(std::memory_order_relaxed);
    const std::size_t count = received_.load(std::memory_order_relaxed) - first;
    WipeSlots(first, count);
    consumed_.store(first + count, std::memory_order_relaxed);
}

}  // namespace vemo
