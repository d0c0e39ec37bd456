#include "engine/engine.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <span>
#include <system_error>

#include "engine/thread_scheduling.h"
#include "engine/vector_registers.h"

namespace vemo {
namespace {

constexpr std::chrono::milliseconds kLockWait{1000};

// Polling instead of blocking pays only while answers are arriving: a thread
// blocked in epoll is sometimes woken 2-5 ms late on a busy machine, and a
// burst overflows the socket buffer meanwhile; and at tens of thousands of
// answers a second a wake-up per answer costs more than the answer. So after
// every batch the receive thread (and at real-time priority the reader)
// polls kShortPoll more before it blocks: answers closer together than that
// keep it polling, answers further apart cost at most kShortPoll of CPU each
// (a steady 2000/s: about 10 % of a core). A batch of at least kBurstBatch
// datagrams shows that answers came faster than the thread took them: it
// polls kKeepPolling after such a batch, to ride out the rest of the burst.
// An idle engine blocks within kKeepPolling of the last datagram. At normal
// priority the receive thread asks for short time slices
// (thread_scheduling.h), so that on a machine whose cores are all busy the
// fair scheduler preempts it for short whiles rather than milliseconds.
constexpr std::size_t kBurstBatch = DatagramRing::kBatch * 3 / 4;
constexpr std::chrono::microseconds kShortPoll{50};
constexpr std::chrono::milliseconds kKeepPolling{2};

// How long the receive thread waits for a busy engine lock at a time while
// no datagram arrives, before it looks at the ring again.
constexpr std::chrono::microseconds kLockRetry{50};

// Which engine's receive thread the current thread is, if any.
thread_local const Engine* t_receive_thread_of = nullptr;

// Takes lock, held by nobody or by another thread, waiting at most wait.
bool LockWithin(std::unique_lock<std::recursive_timed_mutex>& lock,
                std::chrono::microseconds wait) {
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer doesn't see pthread_mutex_clocklock, which the steady
    // clock wait uses, and would report every unlock; a system clock deadline
    // takes pthread_mutex_timedlock, which it does see.
    return lock.try_lock_until(std::chrono::system_clock::now() + wait);
#else
    return lock.try_lock_for(wait);
#endif
}

}  // namespace

Engine::~Engine() {
    try {
        Stop();
    } catch (...) {
        // Unloading goes on: the members close the sockets either way.
    }
    // Held when it can be had, so no other caller's send or take runs into
    // the closing; without it the library is being unloaded under a caller.
    EngineLock lock = TryLock();
    CloseEndpointsFrom(0);
}

Engine::EngineLock Engine::TryLock() {
    EngineLock lock(lock_, std::defer_lock);
    const bool caller = !OnReceiveThread();
    if (caller) ++lock_waiters_;
    (void)LockWithin(lock, kLockWait);
    if (caller) --lock_waiters_;
    return lock;
}

bool Engine::OnReceiveThread() const noexcept { return t_receive_thread_of == this; }

bool Engine::Start() {
    // Called from the callback, the engine is running by definition; waiting
    // for lifecycle_ there could deadlock against a Stop joining this thread.
    if (OnReceiveThread()) return false;
    std::lock_guard lifecycle(lifecycle_);
    if (running_) return false;
    JoinReceiveThread();  // a thread that was told to stop from its own callback

    EngineLock lock = TryLock();
    if (!lock) return false;
    if (!waiter_.IsOpen()) {
        bool watching = waiter_.Open() && receive_waiter_.Open();
        for (std::size_t slot = 0; slot < count_ && watching; ++slot) {
            watching = WatchEndpoint(endpoints_[slot]);
        }
        if (!watching) {
            // The next Start tries again with every endpoint.
            waiter_.Close();
            receive_waiter_.Close();
            return false;
        }
    }
    if (!queue_.Reset()) return false;
    stop_requested_ = false;
    // Set here rather than by the thread itself, so a second Start right
    // after the first can't see the engine idle and start a second thread.
    running_ = true;
    try {
        reader_thread_ = std::thread(&Engine::ReadLoop, this);
    } catch (const std::system_error&) {
        running_ = false;
        return false;
    }
    try {
        receive_thread_ = std::thread(&Engine::ReceiveLoop, this);
    } catch (const std::system_error&) {
        stop_requested_ = true;
        EndReader();
        ring_.Wipe();
        running_ = false;
        return false;
    }
    return true;
}

void Engine::Stop() {
    if (OnReceiveThread()) {
        stop_requested_ = true;
        return;
    }
    std::lock_guard lifecycle(lifecycle_);
    // Set under lifecycle_, so a Start running meanwhile can't clear it
    // before the thread it starts is joined here.
    stop_requested_ = true;
    receive_waiter_.Wake();
    waiter_.Wake();
    JoinReceiveThread();
}

void Engine::JoinReceiveThread() {
    if (receive_thread_.joinable()) receive_thread_.join();
}

void Engine::Signal(std::atomic<std::uint32_t>& signal) noexcept {
    signal.fetch_add(1, std::memory_order_release);
    signal.notify_one();
}

void Engine::EndReader() noexcept {
    waiter_.Wake();
    Signal(room_);
    if (reader_thread_.joinable()) {
        try {
            reader_thread_.join();
        } catch (const std::system_error&) {
            // Only a thread that can't be joined: it was joined already.
        }
    }
}

void Engine::RegisterCallback(ResponseCallback callback) noexcept {
    const std::lock_guard guard(callback_lock_);
    callback_ = {callback, nullptr, nullptr};
}

void Engine::RegisterCallback(ResponseCallbackWithContext callback, void* context) noexcept {
    const std::lock_guard guard(callback_lock_);
    callback_ = {nullptr, callback, callback != nullptr ? context : nullptr};
}

// Two threads drain the sockets into the ring, in batches of up to
// DatagramRing::kBatch under the endpoint lock: the reader, which does
// nothing else, and the receive thread between its own batches whenever the
// reader doesn't hold the lock. The receive thread alone parses from the
// ring, without a lock, and announces what it parsed under the engine lock
// when it can have it at once. So nothing the receive thread waits for stops
// the draining: not the engine lock (held by callers, and one that loses the
// CPU while holding it keeps it for milliseconds on a busy machine), not a
// callback that runs long or waits for a lock of the caller's, not the CPU
// it shares with the caller's thread that the callback woke; and on a machine
// whose cores are all busy, the sockets wait only while neither thread has a
// core. A stock-sized socket buffer bridges some 4 ms of a burst, the ring
// some 12 ms more. The receive thread waits for the engine lock only when
// nothing arrives, and only kLockRetry at a time, or when kMaxUndelivered
// events wait.
void Engine::ReadLoop() noexcept {
    // Inherited from the thread that called Start. At normal priority the
    // reader blocks as soon as the sockets are empty, as a bare receive loop
    // does, with the default slice, and leaves polling to the receive thread:
    // a thread that slept is let onto a busy core sooner than one that spun
    // (measured under load: docs/performance.md, "Bursts under load").
    const bool polls = RunsRealTime();
    std::chrono::steady_clock::time_point keep_polling_until{};
    while (!stop_requested_) {
        if (ring_.Full()) {
            WaitForRoom();
            continue;
        }
        const std::size_t received = ReceiveBatch(TableWait::Wait);
        if (received > 0) {
            if (polls) {
                const std::chrono::microseconds poll =
                    received >= kBurstBatch ? kKeepPolling : kShortPoll;
                keep_polling_until =
                    std::max(keep_polling_until, std::chrono::steady_clock::now() + poll);
            }
            WakeReceiveThread();
        } else {
            WaitForDatagrams(keep_polling_until);
        }
    }
}

void Engine::ReceiveLoop() noexcept {
    t_receive_thread_of = this;
    if (!RunsRealTime()) RequestShortSlices();
    std::chrono::steady_clock::time_point keep_polling_until{};
    while (!stop_requested_) {
        // Without waiting: a reader holding the lock is draining them.
        if (!ring_.Full()) (void)ReceiveBatch(TableWait::Skip);
        std::size_t consumed = 0;
        if (parsed_count_ + DatagramRing::kBatch <= kMaxUndelivered) {
            consumed = ParseBatch();
            if (consumed > 0) {
                const std::chrono::microseconds poll =
                    consumed >= kBurstBatch ? kKeepPolling : kShortPoll;
                keep_polling_until =
                    std::max(keep_polling_until, std::chrono::steady_clock::now() + poll);
                Signal(room_);
            }
        }
        if (stop_requested_) break;
        if (parsed_count_ > delivered_count_) {
            if (EngineLock lock = LockToDeliver(consumed > 0)) DeliverParsed();
        } else if (consumed == 0) {
            WaitForArrivals(keep_polling_until);
        }
    }
    // Datagrams received just before the stop are never parsed: they may
    // hold the echo of a configure request, so they are wiped here, not at
    // unload, once the reader has ended.
    EndReader();
    ring_.Wipe();
    DiscardParsed();
    running_ = false;
}

Engine::EngineLock Engine::LockToDeliver(bool arriving) {
    // No room for another batch: nothing can be parsed until these are out.
    if (parsed_count_ + DatagramRing::kBatch > kMaxUndelivered) return TryLock();
    // Callers waiting go first while datagrams keep the thread busy anyway.
    if (arriving && lock_waiters_.load(std::memory_order_relaxed) > 0) return {};
    EngineLock lock(lock_, std::try_to_lock);
    if (!lock && !arriving) (void)LockWithin(lock, kLockRetry);
    return lock;
}

bool Engine::WatchEndpoint(const UdpEndpoint& endpoint) const noexcept {
    for (const int fd : {endpoint.OwnDescriptor(), endpoint.BroadcastDescriptor()}) {
        if (fd >= 0 && (!waiter_.Watch(fd) || !receive_waiter_.Watch(fd))) return false;
    }
    return true;
}

std::size_t Engine::ReceiveBatch(TableWait wait) noexcept {
    // A socket is drained before the next is looked at, in slot order; one
    // that filled the batch is where the next batch begins. count_ is read
    // anew: the callback may have changed the table.
    std::unique_lock endpoints(endpoints_lock_, std::defer_lock);
    if (wait == TableWait::Wait) {
        endpoints.lock();
    } else if (!endpoints.try_lock()) {
        return 0;
    }
    const std::size_t sockets = 2 * count_;
    if (resume_socket_ >= sockets) resume_socket_ = 0;
    std::size_t received = 0;
    for (std::size_t socket = resume_socket_; socket < sockets && !stop_requested_; ++socket) {
        const UdpEndpoint& endpoint = endpoints_[socket / 2];
        const int fd = socket % 2 == 0 ? endpoint.OwnDescriptor() : endpoint.BroadcastDescriptor();
        if (fd < 0) continue;
        received += ring_.ReceiveFrom(fd, DatagramRing::kBatch - received);
        if (received == DatagramRing::kBatch || ring_.Full()) {
            resume_socket_ = socket;
            return received;
        }
    }
    resume_socket_ = 0;
    return received;
}

std::size_t Engine::ParseBatch() noexcept {
    return ring_.Consume([this](const char* text) { ParseText(text); });
}

void Engine::ParseText(const char* text) noexcept {
    const ClassifiedAnswer answer = ClassifyAnswer(text);
    switch (answer.kind) {
        case AnswerKind::Ignore:
            return;
        case AnswerKind::Reconfigured:
        case AnswerKind::InvalidPassword:
        case AnswerKind::InvalidConfiguration:
            parsed_[parsed_count_++] = {static_cast<std::int32_t>(answer.kind),
                                        ReadMacLenient(answer.rest), false};
            return;
        case AnswerKind::ScanAnswer:
            break;
    }
    // Parsed here, in memory the cache holds, and queued compact: the queue's
    // memory is fresh during a burst, and slow to touch.
    ScanResponse record;
    PresetRecord(record);
    const TextBytesWritten written = ParseScanAnswer(text, record);
    // With VEMO_MAX_QUEUED_ANSWERS records untaken, or without memory for a
    // new chunk, this one answer is dropped, event and all, so every kind-1
    // event still matches exactly one queued record.
    // Preset to 0xFF, a text field keeps the bytes the parser wrote.
    if (!queue_.Append(record, {written.fb_type, written.hn, written.seed})) return;
    parsed_[parsed_count_++] = {VEMO_EVENT_SCAN_ANSWER,
                                record.mac_valid == 1 ? record.mac : MacAddress{}, true};
}

void Engine::DeliverParsed() noexcept {
    // One batch's events at most per hold: the sockets are not read
    // meanwhile, and the callbacks of thousands of events took milliseconds,
    // as long as a stock-sized socket buffer bridges during a burst.
    const std::size_t end = std::min(parsed_count_, delivered_count_ + DatagramRing::kBatch);
    for (; delivered_count_ < end && !stop_requested_; ++delivered_count_) {
        const ParsedAnswer& answer = parsed_[delivered_count_];
        // Queued before its event: the callback may take it at once.
        if (answer.queued) queue_.Publish();
        Deliver(answer.kind, answer.mac);
    }
    // Stopped meanwhile: the rest is dropped with its events, so queue and
    // events still pair up.
    if (stop_requested_ || delivered_count_ == parsed_count_) {
        DiscardParsed();
    } else if (parsed_count_ + DatagramRing::kBatch > kMaxUndelivered) {
        // Room for the next batch: the undelivered events move to the front.
        std::copy(parsed_.begin() + static_cast<std::ptrdiff_t>(delivered_count_),
                  parsed_.begin() + static_cast<std::ptrdiff_t>(parsed_count_), parsed_.begin());
        parsed_count_ -= delivered_count_;
        delivered_count_ = 0;
    }
}

void Engine::DiscardParsed() noexcept {
    queue_.DropUnpublished();
    parsed_count_ = 0;
    delivered_count_ = 0;
}

void Engine::WaitForDatagrams(
    std::chrono::steady_clock::time_point keep_polling_until) const noexcept {
    while (std::chrono::steady_clock::now() < keep_polling_until) {
        if (stop_requested_ || waiter_.Poll()) return;
    }
    waiter_.Wait();
}

void Engine::WaitForRoom() const noexcept {
    const std::uint32_t seen = room_.load(std::memory_order_acquire);
    if (ring_.Full() && !stop_requested_) room_.wait(seen, std::memory_order_acquire);
}

void Engine::WaitForArrivals(std::chrono::steady_clock::time_point keep_polling_until) noexcept {
    while (std::chrono::steady_clock::now() < keep_polling_until) {
        if (stop_requested_ || ring_.Waiting() > 0) return;
        // The endpoint lock only when a socket has datagrams: a receive
        // thread that lost its core while holding it would keep the reader
        // off the sockets meanwhile.
        if (!ring_.Full() && receive_waiter_.Poll() && ReceiveBatch(TableWait::Skip) > 0) return;
    }
    // Woken by an arrival at a socket, by the reader when it put datagrams
    // into the ring meanwhile, or for the stop.
    // Exchanges on both sides, not a store and a load: the two are
    // read-modify-writes of one atomic, so one comes first, and either this
    // thread sees the datagrams or the reader sees it waiting (without the
    // fences that ThreadSanitizer doesn't follow).
    receive_waiting_.exchange(true, std::memory_order_seq_cst);
    if (ring_.Waiting() == 0 && !stop_requested_) receive_waiter_.Wait();
    receive_waiting_.store(false, std::memory_order_relaxed);
}

void Engine::WakeReceiveThread() noexcept {
    // Pairs with the exchange in WaitForArrivals. A wake-up already written
    // stays pending in the waiter, so taking the flag back is safe.
    if (receive_waiting_.exchange(false, std::memory_order_seq_cst)) receive_waiter_.Wake();
}

void Engine::Deliver(std::int32_t kind, MacAddress mac) noexcept {
    CallbackRegistration callback;
    {
        const std::lock_guard guard(callback_lock_);
        callback = callback_;
    }
    try {
        if (callback.plain != nullptr) callback.plain(kind, &mac);
        if (callback.withContext != nullptr) callback.withContext(kind, &mac, callback.context);
    } catch (...) {
        // A throwing callback must not end the receive thread or the process.
    }
}

bool Engine::TakeResponse(ScanResponse& out) {
    RecordQueue::Chunk* emptied = nullptr;
    bool taken = false;
    if (EngineLock lock = TryLock()) taken = queue_.Take(out, emptied);
    // Outside the lock: handing a chunk back to the system, or mapping one,
    // takes a while.
    if (emptied != nullptr) queue_.Recycle(emptied);
    if (taken) queue_.KeepSpareReady();
    return taken;
}

bool Engine::SendModuleScan() {
    char text[kShortRequestBufferSize];
    const std::size_t length = FormatScanRequest(text);
    EngineLock lock = TryLock();
    if (!lock) return false;
    return SendToAll(text, length + 1, SendPolicy::ContinueAfterFailure);
}

bool Engine::SendConfigure(const ConfigureRequest& request) {
    char text[kConfigureRequestBufferSize];
    const std::optional<std::size_t> length = FormatConfigureRequest(request, text);
    if (!length) return false;
    bool handed_over = false;
    if (EngineLock lock = TryLock()) {
        (void)SendToAll(text, *length + 1, SendPolicy::StopAtFirstFailure);
        handed_over = true;
    }
    // The text may carry a password: leave no copy of it behind, in memory
    // or in the registers that formatting and sending moved it through.
    explicit_bzero(text, sizeof text);
    WipeVectorRegisters();
    return handed_over;
}

bool Engine::SendWink(const MacAddress& mac) {
    char text[kShortRequestBufferSize];
    const std::size_t length = FormatWinkRequest(mac, text);
    EngineLock lock = TryLock();
    if (!lock) return false;
    (void)SendToAll(text, length + 1, SendPolicy::StopAtFirstFailure);
    return true;
}

bool Engine::SendToAll(const char* text, std::size_t length, SendPolicy policy) const noexcept {
    bool all_sent = true;
    for (std::size_t slot = 0; slot < count_; ++slot) {
        if (endpoints_[slot].SendBroadcast(text, length)) continue;
        all_sent = false;
        if (policy == SendPolicy::StopAtFirstFailure) break;
    }
    return all_sent;
}

bool Engine::SetNetworkDevice(std::uint32_t slot, const char* address) {
    if (slot >= VEMO_MAX_ENDPOINTS) return false;
    EngineLock lock = TryLock();
    if (!lock) return false;
    // Slots are filled from 0 without gaps.
    if (slot > count_) return false;
    CloseEndpointsFrom(slot);
    UdpEndpoint endpoint = UdpEndpoint::Open(address, std::span(endpoints_.data(), count_));
    if (!endpoint.IsOpen()) return false;
    // An endpoint the receive thread can't wait on would never be read.
    if (waiter_.IsOpen() && !WatchEndpoint(endpoint)) return false;
    const std::lock_guard endpoints(endpoints_lock_);
    endpoints_[slot] = std::move(endpoint);
    count_ = slot + 1;
    return true;
}

std::int32_t Engine::SmallestReceiveBuffer() {
    EngineLock lock = TryLock();
    if (!lock || count_ == 0) return 0;
    int smallest = endpoints_[0].ReceiveBufferBytes();
    for (std::size_t slot = 1; slot < count_; ++slot) {
        smallest = std::min(smallest, endpoints_[slot].ReceiveBufferBytes());
    }
    return smallest;
}

void Engine::CloseEndpointsFrom(std::size_t slot) noexcept {
    const std::lock_guard endpoints(endpoints_lock_);
    for (std::size_t i = slot; i < count_; ++i) {
        // Out of both sets first: the port is then free when Close returns.
        for (const int fd : {endpoints_[i].OwnDescriptor(), endpoints_[i].BroadcastDescriptor()}) {
            if (fd < 0) continue;
            waiter_.Unwatch(fd);
            receive_waiter_.Unwatch(fd);
        }
        endpoints_[i].Close();
    }
    if (slot < count_) count_ = slot;
}

}  // namespace vemo
