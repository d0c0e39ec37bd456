/*
 * Drives a discovery library as a benchmark receiver and reports how many answers it took and
 * when. The library's callback arrives through a global pointer and acts by mode: it wakes a
 * waiting caller, counts events, or takes each record and stores its delay. Each measurement sets
 * its mode, sends the scan or lets the caller start a sender, then waits until the expected number
 * came or nothing new came for the quiet time. The waiting thread and the callback share atomics
 * and a mutex-guarded event count.
 */
#include "library_receiver.h"

#include <sys/socket.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <thread>
#include <unordered_set>

#include "bench_clock.h"
#include "process_probes.h"
#include "socket_inspection.h"
#include "timed_answer.h"

namespace bench {
namespace {

std::atomic<LibraryReceiver*> g_receiver{nullptr};

std::uint64_t MacKey(const MacAddress& mac) {
    std::uint64_t key = 0;
    for (const std::uint8_t byte : mac.bytes) key = (key << 8) | byte;
    return key;
}

std::int64_t Ns(std::chrono::milliseconds ms) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(ms).count();
}

}  // namespace

// The global slot is claimed after the steps that can throw for a bad library, address or device,
// so such a failure leaves no pointer to a half-built object. The callback is registered last,
// when an event can already find its receiver.
LibraryReceiver::LibraryReceiver(const std::string& library, const std::string& address,
                                 const std::string& device)
    : vemo_(library), device_(device) {
    if (!vemo_.error().empty()) throw std::runtime_error("loading the library: " + vemo_.error());
    if (vemo_.SetNetworkDevice(0, address.c_str()) != 1) {
        throw std::runtime_error("VEMO_SetNetworkDevice on " + address + " failed");
    }
    if (EndpointSockets(device_).empty()) {
        throw std::runtime_error("no endpoint socket found on " + device_);
    }
    LibraryReceiver* none = nullptr;
    if (!g_receiver.compare_exchange_strong(none, this)) {
        throw std::logic_error("only one library receiver at a time");
    }
    vemo_.RegisterCallBack(&LibraryReceiver::OnEvent);
}

LibraryReceiver::~LibraryReceiver() {
    Stop();
    vemo_.RegisterCallBack(nullptr);
    g_receiver = nullptr;
}

// Without sockets the result would stay at the largest int; the constructor has refused a device
// where none is found.
int LibraryReceiver::GrantedBuffer() const {
    int smallest = std::numeric_limits<int>::max();
    for (const int fd : EndpointSockets(device_))
        smallest = std::min(smallest, ReceiveBufferOf(fd));
    return smallest;
}

// The started_ flag makes repeated calls of Start and Stop harmless, so a measurement may call
// them without knowing the engine's state, and the destructor stops only a running one.
void LibraryReceiver::Start() {
    if (started_) return;
    if (vemo_.Start() != 1) throw std::runtime_error("VEMO_Start failed");
    started_ = true;
}

void LibraryReceiver::Stop() {
    if (!started_) return;
    vemo_.Stop();
    started_ = false;
}

void LibraryReceiver::OnEvent(std::int32_t kind, const MacAddress*) {
    if (LibraryReceiver* receiver = g_receiver.load(std::memory_order_acquire)) {
        receiver->Handle(kind);
    }
}

void LibraryReceiver::Handle(std::int32_t kind) {
    if (kind != VEMO_EVENT_SCAN_ANSWER) return;
    switch (mode_.load(std::memory_order_acquire)) {
        case Mode::Wake: {
            {
                // The count changes under the mutex the waiting thread checks it with, so an event
                // can't slip between its check and its sleep.
                std::lock_guard lock(mutex_);
                ++events_;
            }
            announced_.notify_one();
            return;
        }
        case Mode::Count: {
            // Only the last one is timed, as the bare loops read the clock
            // once a batch: a clock reading per answer is the benchmark's cost.
            const std::size_t counted = counted_.load(std::memory_order_relaxed) + 1;
            // Exact match: with 20000 expected, the 20000th event sets the time and later ones
            // leave it. If fewer come, it stays 0.
            if (counted == count_until_) {
                counted_last_ns_.store(MonotonicNs(), std::memory_order_relaxed);
            }
            counted_.store(counted, std::memory_order_release);
            return;
        }
        case Mode::Time: {
            const std::int64_t now = MonotonicNs();
            // The lock is recursive: the record may be taken right here.
            ScanResponse record;
            if (vemo_.GetResponse(&record) != 1 || record.hn_valid != 1) return;
            const auto sent = SentTimeOfHostName(record.hn);
            const std::size_t index = timed_.load(std::memory_order_relaxed);
            // Delays beyond the expected number are left out, because the buffer isn't grown from
            // the callback.
            if (!sent || index >= delays_.size()) return;
            delays_[index] = now - *sent;
            timed_.store(index + 1, std::memory_order_release);
            return;
        }
    }
}

void LibraryReceiver::EmptyQueue() {
    ScanResponse record;
    while (vemo_.GetResponse(&record) == 1) {
    }
}

BurstReception LibraryReceiver::Burst(std::size_t expected, std::chrono::milliseconds quiet) {
    mode_ = Mode::Wake;
    Start();
    EmptyQueue();
    std::unordered_set<std::uint64_t> taken;
    taken.reserve(expected);
    BurstReception reception;
    std::uint64_t seen = 0;
    {
        std::lock_guard lock(mutex_);
        // Read before the scan is sent, so answers that arrive before the wait begins still make
        // the count differ and end it at once.
        seen = events_;
    }
    if (vemo_.SendModuleScan() != 1) throw std::runtime_error("VEMO_SendModuleScan failed");
    std::int64_t progress = MonotonicNs();
    while (taken.size() < expected) {
        {
            std::unique_lock lock(mutex_);
            // A timeout also falls through to the queue below, and the quiet check after it
            // decides whether to give up.
            announced_.wait_for(lock, quiet, [&] { return events_ != seen; });
            seen = events_;
        }
        // Takes every record announced so far, as a program that is woken
        // once for many events does.
        ScanResponse record;
        while (vemo_.GetResponse(&record) == 1) {
            const std::int64_t now = MonotonicNs();
            // Repeats and records without a MAC count as progress, so they put off giving up, but
            // they don't raise received or last_ns.
            progress = now;
            if (record.mac_valid != 1 || !taken.insert(MacKey(record.mac)).second) continue;
            if (reception.last_ns != 0) {
                reception.longest_pause_ns =
                    std::max(reception.longest_pause_ns, now - reception.last_ns);
            }
            reception.last_ns = now;
        }
        if (MonotonicNs() - progress > Ns(quiet)) break;
    }
    reception.received = taken.size();
    return reception;
}

void LibraryReceiver::WaitUntilQueued(std::chrono::milliseconds settled) const {
    const std::vector<int> sockets = EndpointSockets(device_);
    auto queued = [&] {
        std::uint64_t bytes = 0;
        for (const int fd : sockets) bytes += QueuedBytes(fd);
        return bytes;
    };
    std::uint64_t last = queued();
    std::int64_t changed = MonotonicNs();
    // The clock restarts at each change of the byte total: with 200 ms settled, a last change seen
    // at 35 ms ends the wait at about 235 ms.
    while (MonotonicNs() - changed < Ns(settled)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const std::uint64_t now = queued();
        if (now != last) {
            last = now;
            changed = MonotonicNs();
        }
    }
}

LibraryReceiver::Drain LibraryReceiver::Capacity(std::size_t expected, int force_bytes,
                                                 std::chrono::milliseconds quiet) {
    // Started once before the fill: the drain then measures receiving in a
    // running session, not the first Start's mapping of queue memory (about
    // 1 ms here), which a session pays once.
    Start();
    Stop();
    EmptyQueue();
    for (const int fd : EndpointSockets(device_)) {
        // Set before the scan goes out, as the answers pile up unread while the engine is stopped.
        if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &force_bytes, sizeof force_bytes) != 0) {
            throw std::runtime_error("SO_RCVBUFFORCE on the library's endpoint refused");
        }
    }
    Drain drain;
    const std::uint64_t drops_before = fl::test::UdpReceiveBufferErrors();
    if (vemo_.SendModuleScan() != 1) throw std::runtime_error("VEMO_SendModuleScan failed");
    WaitUntilQueued(std::chrono::milliseconds(200));
    drain.fill_drops = fl::test::UdpReceiveBufferErrors() - drops_before;

    mode_ = Mode::Count;
    // A plain field that the callback reads, so it is set while the engine is stopped.
    count_until_ = expected;
    counted_ = 0;
    counted_last_ns_ = 0;
    drain.start_ns = MonotonicNs();
    Start();
    std::size_t seen = 0;
    std::int64_t progress = MonotonicNs();
    while (counted_.load(std::memory_order_acquire) < expected) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::size_t now_counted = counted_.load(std::memory_order_acquire);
        if (now_counted != seen) {
            seen = now_counted;
            // The quiet time runs from the last change seen, not from the start, so a slow drain
            // that still moves isn't cut off.
            progress = MonotonicNs();
        } else if (MonotonicNs() - progress > Ns(quiet)) {
            break;
        }
    }
    Stop();
    drain.reception.received = counted_.load(std::memory_order_acquire);
    drain.reception.last_ns = counted_last_ns_.load(std::memory_order_relaxed);
    mode_ = Mode::Wake;
    EmptyQueue();
    return drain;
}

std::vector<std::int64_t> LibraryReceiver::ReceiveTimed(std::size_t expected,
                                                        std::chrono::milliseconds quiet,
                                                        const std::function<void()>& ready) {
    mode_ = Mode::Wake;
    Start();
    EmptyQueue();
    // Resized in Wake mode, in which the callback doesn't touch the buffer; the release store of
    // the mode then publishes it.
    delays_.assign(expected, 0);
    timed_ = 0;
    mode_.store(Mode::Time, std::memory_order_release);
    ready();
    std::size_t seen = 0;
    std::int64_t progress = MonotonicNs();
    while (timed_.load(std::memory_order_acquire) < expected) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const std::size_t now_timed = timed_.load(std::memory_order_acquire);
        if (now_timed != seen) {
            seen = now_timed;
            progress = MonotonicNs();
        } else if (MonotonicNs() - progress > Ns(quiet)) {
            break;
        }
    }
    mode_.store(Mode::Wake, std::memory_order_release);
    // The receive thread may be in the callback still: stop it before reading.
    Stop();
    const std::size_t count = timed_.load(std::memory_order_acquire);
    return {delays_.begin(), delays_.begin() + static_cast<std::ptrdiff_t>(count)};
}

}  // namespace bench
