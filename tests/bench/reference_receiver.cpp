/*
 * Sends a scan from one UDP socket tied to a device and takes in the answers with bare recv or
 * recvmmsg loops, timing them with MonotonicNs. A burst is measured by SendScan followed by one of
 * the waiting loops, which end at the expected count or after a quiet time. DrainWaiting instead
 * empties what is already queued, so its caller lets the queue fill first. The methods share the
 * one descriptor and its receive timeout, which each waiting method sets anew.
 */
#include "reference_receiver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>

#include "bench_clock.h"
#include "protocol/protocol.h"
#include "timed_answer.h"

namespace bench {
namespace {

// Reads errno, so it must be called before any other call can overwrite the failed one's reason.
std::runtime_error SocketError(const std::string& what) {
    return std::runtime_error("reference receiver: " + what + ": " + std::strerror(errno));
}

// The receiver hears its own scan come back; that is not an answer.
bool IsOwnScan(const char* text, std::size_t length) {
    // sizeof counts the ending zero: 12 bytes, of which 11 are compared. The length test comes
    // first so that a short datagram is not matched against bytes left over from an earlier one.
    static constexpr char kScan[] = "MODULE SCAN";
    return length >= sizeof kScan - 1 && std::memcmp(text, kScan, sizeof kScan - 1) == 0;
}

}  // namespace

ReferenceReceiver::ReferenceReceiver(const std::string& device, BufferRequest buffer) {
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw SocketError("socket");
    const int on = 1;
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(VEMO_PORT);
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    // The chain stops at the first failure, so errno still belongs to that call. Device and buffer
    // size are set before bind, so nothing from another device or under the default size is queued
    // on the port. Without SO_BROADCAST the kernel would refuse the scan's destination address.
    if (setsockopt(fd_, SOL_SOCKET, SO_BINDTODEVICE, device.c_str(),
                   static_cast<socklen_t>(device.size() + 1)) != 0 ||
        setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        setsockopt(fd_, SOL_SOCKET, buffer.force ? SO_RCVBUFFORCE : SO_RCVBUF, &buffer.bytes,
                   sizeof buffer.bytes) != 0 ||
        bind(fd_, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
        // Built before close, which may change errno. The close is needed here because the
        // destructor doesn't run when a constructor throws.
        const std::runtime_error error = SocketError("setting up on " + device);
        close(fd_);
        throw error;
    }
}

ReferenceReceiver::~ReferenceReceiver() {
    if (fd_ >= 0) close(fd_);
}

std::int64_t ReferenceReceiver::SendScan() const {
    char text[vemo::kShortRequestBufferSize];
    const std::size_t length = vemo::FormatScanRequest(text);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(VEMO_PORT);
    to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    // Taken before sending, so times measured from it include the send itself.
    const std::int64_t now = MonotonicNs();
    if (sendto(fd_, text, length + 1, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) {
        throw SocketError("sending the scan");
    }
    return now;
}

void ReferenceReceiver::SetTimeout(std::chrono::milliseconds timeout) const {
    const auto ms = timeout.count();
    // Split because the microseconds must stay below one million: 1500 ms becomes 1 s and 500,000
    // us. Zero means waiting without limit.
    timeval value{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
    if (setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value) != 0) {
        throw SocketError("receive timeout");
    }
}

// The quiet time limits each single wait, not the whole burst. Answers at 10, 12 and 19 ms give
// last_ns at 19 and a longest pause of 7; the wait for the first answer is no pause, which last_ns
// still being 0 tells.
BurstReception ReferenceReceiver::ReceiveBurst(std::size_t expected,
                                               std::chrono::milliseconds quiet) const {
    SetTimeout(quiet);
    BurstReception reception;
    char buffer[vemo::kMaxDatagramSize + 1];
    while (reception.received < expected) {
        const ssize_t length = recv(fd_, buffer, vemo::kMaxDatagramSize, 0);
        if (length < 0) {
            // A signal only restarts the wait; other errors end the burst with what has come so
            // far.
            if (errno == EINTR) continue;
            break;  // quiet for the whole timeout
        }
        const std::int64_t now = MonotonicNs();
        if (IsOwnScan(buffer, static_cast<std::size_t>(length))) continue;
        if (reception.last_ns != 0) {
            reception.longest_pause_ns =
                std::max(reception.longest_pause_ns, now - reception.last_ns);
        }
        ++reception.received;
        reception.last_ns = now;
    }
    return reception;
}

namespace {

constexpr unsigned int kBatch = 64;

// Buffers and headers of one recvmmsg of up to kBatch datagrams.
struct BatchBuffers {
    // Ties each header to its own buffer once; recvmmsg fills in the lengths and leaves these
    // pointers alone, so the object serves batch after batch. The pointers lead into the object
    // itself, so it must not be copied or moved.
    BatchBuffers() {
        for (unsigned int i = 0; i < kBatch; ++i) {
            payloads[i] = {texts[i], vemo::kMaxDatagramSize};
            headers[i] = {};
            headers[i].msg_hdr.msg_iov = &payloads[i];
            headers[i].msg_hdr.msg_iovlen = 1;
        }
    }
    // The extra byte leaves room for an ending zero after a datagram of full size.
    char texts[kBatch][vemo::kMaxDatagramSize + 1];
    iovec payloads[kBatch];
    mmsghdr headers[kBatch];
};

// Counts the answers of a batch as they came in (the own scan is not one),
// handing each one's text to handle when there is one.
void CountBatch(BatchBuffers& batch, int received, std::int64_t now, BurstReception& reception,
                const std::function<void(const char*)>& handle = {}) {
    // The whole batch shares one time, so pauses are seen only between batches: three answers at
    // 10 ms and two at 14 ms give a longest pause of 4.
    for (int i = 0; i < received; ++i) {
        if (IsOwnScan(batch.texts[i], batch.headers[i].msg_len)) continue;
        if (handle) {
            // Ends the text at this datagram's length; the buffer may still hold the tail of a
            // longer one from an earlier batch.
            batch
                .texts[i][std::min<std::size_t>(batch.headers[i].msg_len, vemo::kMaxDatagramSize)] =
                '\0';
            handle(batch.texts[i]);
        }
        if (reception.last_ns != 0) {
            reception.longest_pause_ns =
                std::max(reception.longest_pause_ns, now - reception.last_ns);
        }
        ++reception.received;
        reception.last_ns = now;
    }
}

}  // namespace

BurstReception ReferenceReceiver::ReceiveBurstBatched(std::size_t expected,
                                                      std::chrono::milliseconds quiet) const {
    SetTimeout(quiet);
    BurstReception reception;
    auto batch = std::make_unique<BatchBuffers>();
    // Checked between batches only, so the count can pass expected: with 100 expected, two full
    // batches give 128.
    while (reception.received < expected) {
        // MSG_WAITFORONE blocks for the first datagram only and then takes what is there; without
        // it the call would go on waiting to fill all 64.
        const int received = recvmmsg(fd_, batch->headers, kBatch, MSG_WAITFORONE, nullptr);
        if (received < 0) {
            if (errno == EINTR) continue;
            break;  // quiet for the whole timeout
        }
        CountBatch(*batch, received, MonotonicNs(), reception);
    }
    return reception;
}

// MSG_DONTWAIT overrides the receive timeout, so both loops end as soon as the queue is empty.
// Answers arriving during the drain are still taken.
BurstReception ReferenceReceiver::DrainWaiting(
    BareLoop loop, const std::function<void(const char*)>& handle) const {
    BurstReception reception;
    if (loop == BareLoop::Recv) {
        char buffer[vemo::kMaxDatagramSize + 1];
        for (;;) {
            const ssize_t length = recv(fd_, buffer, vemo::kMaxDatagramSize, MSG_DONTWAIT);
            if (length < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (IsOwnScan(buffer, static_cast<std::size_t>(length))) continue;
            if (handle) {
                buffer[length] = '\0';
                handle(buffer);
            }
            ++reception.received;
            // Read after handle has run, so the time spent on the last answer counts.
            reception.last_ns = MonotonicNs();
        }
        return reception;
    }
    auto batch = std::make_unique<BatchBuffers>();
    for (;;) {
        const int received = recvmmsg(fd_, batch->headers, kBatch, MSG_DONTWAIT, nullptr);
        if (received < 0) {
            if (errno == EINTR) continue;
            break;
        }
        CountBatch(*batch, received, MonotonicNs(), reception, handle);
        // The batch's handling counts as taking it.
        if (handle && reception.last_ns != 0) reception.last_ns = MonotonicNs();
    }
    return reception;
}

// Each delay is the receive time minus the time carried in the answer, so the sender must use the
// same clock. Datagrams without such a time are skipped and don't count towards expected.
std::vector<std::int64_t> ReferenceReceiver::ReceiveTimed(std::size_t expected,
                                                          std::chrono::milliseconds quiet) const {
    SetTimeout(quiet);
    std::vector<std::int64_t> delays;
    delays.reserve(expected);
    char buffer[vemo::kMaxDatagramSize + 1];
    while (delays.size() < expected) {
        const ssize_t length = recv(fd_, buffer, vemo::kMaxDatagramSize, 0);
        if (length < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Read before the text is parsed, which keeps parsing out of the delay.
        const std::int64_t now = MonotonicNs();
        buffer[length] = '\0';
        if (const auto sent = SentTimeInAnswer(buffer)) delays.push_back(now - *sent);
    }
    return delays;
}

void ReferenceReceiver::WaitUntilShutdown() const {
    // Clears a timeout left by an earlier receive, which would otherwise end this wait early.
    // Datagrams arriving meanwhile are dropped.
    SetTimeout(std::chrono::milliseconds(0));  // no timeout
    char buffer[vemo::kMaxDatagramSize + 1];
    for (;;) {
        const ssize_t length = recv(fd_, buffer, vemo::kMaxDatagramSize, 0);
        if (length == 0 || (length < 0 && errno != EINTR)) return;  // 0: shut down
    }
}

// Meant for another thread than the waiting one. The descriptor stays open until the destructor,
// so its number can't be reused while that thread is still in recv.
void ReferenceReceiver::Shutdown() const {
    // Wakes a blocked receive even on an unconnected socket (the call itself
    // reports ENOTCONN there).
    shutdown(fd_, SHUT_RDWR);
}

}  // namespace bench
