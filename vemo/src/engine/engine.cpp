#include "engine/engine.h"

#include <chrono>
#include <cstring>
#include <new>
#include <system_error>

namespace vemo {
namespace {

constexpr std::chrono::milliseconds kLockWait{1000};

// Which engine's receive thread the current thread is, if any.
thread_local const Engine* t_receive_thread_of = nullptr;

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
    DiscardQueue();
}

Engine::EngineLock Engine::TryLock() {
    EngineLock lock(lock_, std::defer_lock);
    const bool caller = !OnReceiveThread();
    if (caller) ++lock_waiters_;
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer doesn't see pthread_mutex_clocklock, which the steady
    // clock wait uses, and would report every unlock; a system clock deadline
    // takes pthread_mutex_timedlock, which it does see.
    (void)lock.try_lock_until(std::chrono::system_clock::now() + kLockWait);
#else
    (void)lock.try_lock_for(kLockWait);
#endif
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
        if (!waiter_.Open()) return false;
        for (std::size_t slot = 0; slot < count_; ++slot) {
            if (!waiter_.Watch(endpoints_[slot].Descriptor())) {
                waiter_.Close();  // the next Start tries again with every endpoint
                return false;
            }
        }
    }
    DiscardQueue();
    stop_requested_ = false;
    // Set here rather than by the thread itself, so a second Start right
    // after the first can't see the engine idle and start a second thread.
    running_ = true;
    try {
        receive_thread_ = std::thread(&Engine::ReceiveLoop, this);
    } catch (const std::system_error&) {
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
    waiter_.Wake();
    JoinReceiveThread();
}

void Engine::JoinReceiveThread() {
    if (receive_thread_.joinable()) receive_thread_.join();
}

ResponseCallback Engine::RegisterCallback(ResponseCallback callback) noexcept {
    callback_ = callback;
    return callback;
}

void Engine::ReceiveLoop() noexcept {
    t_receive_thread_of = this;
    while (!stop_requested_) {
        bool completed = true;
        {
            EngineLock lock = TryLock();
            if (lock) completed = PollPass();
        }
        if (stop_requested_) break;
        if (completed) {
            waiter_.Wait();
        } else {
            LetWaitingCallersIn();
        }
    }
    running_ = false;
}

bool Engine::PollPass() noexcept {
    // count_ is read on every round: the callback may change the table.
    for (std::size_t slot = resume_slot_; slot < count_ && !stop_requested_; ++slot) {
        if (!DrainSlot(slot)) {
            resume_slot_ = slot;
            return false;
        }
    }
    resume_slot_ = 0;
    return true;
}

bool Engine::DrainSlot(std::size_t slot) noexcept {
    // A slot is drained before the next one is looked at, unless a caller
    // waits for the lock meanwhile: then the pass goes on at this slot later.
    while (!stop_requested_ && slot < count_) {
        if (lock_waiters_.load(std::memory_order_relaxed) > 0) return false;
        std::size_t length = 0;
        switch (endpoints_[slot].Receive(receive_buffer_, kMaxDatagramSize, length)) {
            case UdpEndpoint::ReceiveStatus::NothingMore:
                return true;
            case UdpEndpoint::ReceiveStatus::Skipped:
                break;
            case UdpEndpoint::ReceiveStatus::Datagram:
                receive_buffer_[length] = '\0';
                HandleText(receive_buffer_);
                break;
        }
    }
    return true;
}

void Engine::LetWaitingCallersIn() const noexcept {
    // A few milliseconds at most: the waiter was woken by the unlock and takes
    // the lock within microseconds unless it is not scheduled at all.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
    while (lock_waiters_.load(std::memory_order_relaxed) > 0 &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::yield();
    }
}

void Engine::HandleText(const char* text) noexcept {
    const ClassifiedAnswer answer = ClassifyAnswer(text);
    switch (answer.kind) {
        case AnswerKind::Ignore:
            return;
        case AnswerKind::Reconfigured:
        case AnswerKind::InvalidPassword:
        case AnswerKind::InvalidConfiguration:
            Deliver(static_cast<std::int32_t>(answer.kind), ReadMacLenient(answer.rest));
            return;
        case AnswerKind::ScanAnswer:
            break;
    }
    // Without memory for its node this one answer is dropped, event and all,
    // so every kind-1 event still matches exactly one queued record.
    auto* node = new (std::nothrow) AnswerNode;
    if (node == nullptr) return;
    std::memset(&node->record, 0xFF, sizeof node->record);
    node->next = nullptr;
    ParseScanAnswer(text, node->record);
    // The caller holds the engine lock for the whole pass.
    if (queue_tail_ != nullptr) {
        queue_tail_->next = node;
    } else {
        queue_head_ = node;
    }
    queue_tail_ = node;
    // A copy: the callback may take (and so free) the record before it returns.
    Deliver(VEMO_EVENT_SCAN_ANSWER, node->record.mac_valid == 1 ? node->record.mac : MacAddress{});
}

void Engine::Deliver(std::int32_t kind, MacAddress mac) noexcept {
    const ResponseCallback callback = callback_;
    if (callback == nullptr) return;
    try {
        callback(kind, &mac);
    } catch (...) {
        // A throwing callback must not end the receive thread or the process.
    }
}

bool Engine::TakeResponse(ScanResponse& out) {
    EngineLock lock = TryLock();
    if (!lock || queue_head_ == nullptr) return false;
    AnswerNode* node = queue_head_;
    queue_head_ = node->next;
    if (queue_head_ == nullptr) queue_tail_ = nullptr;
    std::memcpy(&out, &node->record, sizeof out);
    delete node;
    return true;
}

void Engine::DiscardQueue() noexcept {
    while (queue_head_ != nullptr) {
        AnswerNode* next = queue_head_->next;
        delete queue_head_;
        queue_head_ = next;
    }
    queue_tail_ = nullptr;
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
    // The text may carry a password: leave no copy of it behind.
    explicit_bzero(text, sizeof text);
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
    UdpEndpoint endpoint = UdpEndpoint::Open(address);
    if (!endpoint.IsOpen()) return false;
    // An endpoint the receive thread can't wait on would never be read.
    if (waiter_.IsOpen() && !waiter_.Watch(endpoint.Descriptor())) return false;
    endpoints_[slot] = std::move(endpoint);
    count_ = slot + 1;
    return true;
}

void Engine::CloseEndpointsFrom(std::size_t slot) noexcept {
    for (std::size_t i = slot; i < count_; ++i) endpoints_[i].Close();
    if (slot < count_) count_ = slot;
}

}  // namespace vemo
