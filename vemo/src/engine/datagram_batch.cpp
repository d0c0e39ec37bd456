#include "engine/datagram_batch.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/vector_registers.h"

namespace vemo {

DatagramBatch::DatagramBatch() noexcept {
    for (std::size_t i = 0; i < kCapacity; ++i) {
        texts_[i].fill('\0');
        payloads_[i] = {texts_[i].data(), kMaxDatagramSize};
    }
    written_.fill(0);
    usable_.fill(false);
}

DatagramBatch::~DatagramBatch() { Wipe(); }

bool DatagramBatch::ReceiveFrom(int fd) noexcept {
    while (count_ < kCapacity) {
        const std::size_t room = kCapacity - count_;
        for (std::size_t i = count_; i < kCapacity; ++i) {
            headers_[i] = {};
            headers_[i].msg_hdr.msg_iov = &payloads_[i];
            headers_[i].msg_hdr.msg_iovlen = 1;
        }
        const int received = ::recvmmsg(fd, &headers_[count_], static_cast<unsigned int>(room),
                                        MSG_DONTWAIT, nullptr);
        if (received < 0 && errno == EINTR) continue;
        // Nothing waiting, or the socket can't be read: either way done with it.
        if (received <= 0) return true;
        for (std::size_t i = count_; i < count_ + static_cast<std::size_t>(received); ++i) {
            const std::size_t length = headers_[i].msg_len;
            written_[i] = std::min(length, kMaxDatagramSize);
            // A datagram longer than the buffer was cut short: dropped, never read in part.
            usable_[i] = length > 0 && (headers_[i].msg_hdr.msg_flags & MSG_TRUNC) == 0;
            texts_[i][written_[i]] = '\0';
        }
        count_ += static_cast<std::size_t>(received);
        if (static_cast<std::size_t>(received) < room) return true;
    }
    return false;
}

void DatagramBatch::Wipe() noexcept {
    if (count_ == 0) return;
    // explicit_bzero: a plain memset of memory read no more may be dropped.
    for (std::size_t i = 0; i < count_; ++i) {
        explicit_bzero(texts_[i].data(), written_[i]);
        written_[i] = 0;
        usable_[i] = false;
    }
    count_ = 0;
    // Parsing read the texts, an echo of our own request among them, through these.
    WipeVectorRegisters();
}

}  // namespace vemo
