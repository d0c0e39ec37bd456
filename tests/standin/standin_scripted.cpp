// A stand-in for the discovery library that talks to no network: it records
// every call the tool makes and delivers scripted events through the
// registered callback, on a thread of its own like the real library.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "standin_control.h"

namespace {

// The MAC and the record are held by value, so the pointers a test passes in need not stay valid
// until delivery. Without an answer the event is announced and answers_ stays as it is.
struct PendingEvent {
    int32_t kind;
    MacAddress mac;
    std::optional<ScanResponse> answer;  // queued just before a kind-1 event is announced
};

// An empty optional stands for a NULL address, which keeps that case apart from an empty string.
struct NetworkDeviceCall {
    uint32_t slot;
    std::optional<std::string> address;
};

class ScriptedEngine {
  public:
    // The thread has to be joined before the members go: destroying a std::thread that is still
    // joinable terminates the process.
    ~ScriptedEngine() { Stop(); }

    int32_t Start() {
        std::unique_lock lock(mutex_);
        Record("VEMO_Start");
        // A Start while running is logged like any other call but changes nothing.
        if (running_) return 0;
        running_ = true;
        // An earlier Stop leaves this set, and DeliveryLoop would return at once if it stayed so.
        stopRequested_ = false;
        // No thread is made in this mode; events raised while stopped reach the callback here,
        // before Start returns.
        if (synchronous_) {
            DeliverAll();
            return 1;
        }
        try {
            // The new thread first blocks on mutex_, so it delivers nothing until this call has
            // returned and released the lock.
            thread_ = std::thread([this] { DeliveryLoop(); });
        } catch (...) {
            // Undone so that a later Start can try again instead of being refused as already
            // running.
            running_ = false;
            return 0;
        }
        return 1;
    }

    // Returns 1 even when nothing was running. Undelivered events, queued answers and the callback
    // are kept for the next Start.
    int32_t Stop() {
        std::thread finishing;
        {
            std::unique_lock lock(mutex_);
            Record("VEMO_Stop");
            running_ = false;
            stopRequested_ = true;
            // Taken out under the lock but joined after it is released: the delivery thread needs
            // mutex_ to wake up and see stopRequested_, so joining with the lock held would
            // deadlock.
            finishing = std::move(thread_);
        }
        wake_.notify_all();
        if (finishing.joinable()) finishing.join();
        return 1;
    }

    // One callback at a time, as in the real library: either form replaces the other.
    ResponseCallback Register(ResponseCallback callback) {
        std::unique_lock lock(mutex_);
        Record("VEMO_RegisterCallBack");
        callback_ = callback;
        contextCallback_ = nullptr;
        context_ = nullptr;
        return callback;
    }

    int32_t Register(ResponseCallbackWithContext callback, void* context) {
        std::unique_lock lock(mutex_);
        Record("VEMO_RegisterCallBackWithContext");
        callback_ = nullptr;
        contextCallback_ = callback;
        context_ = callback != nullptr ? context : nullptr;
        return 1;
    }

    // Raises one event per module, in the order they were added; with no modules it still returns
    // 1. In synchronous mode the callback runs inside the loop.
    int32_t Scan() {
        std::unique_lock lock(mutex_);
        Record("VEMO_SendModuleScan");
        for (const ScanResponse& module : modules_)
            PostLocked(VEMO_EVENT_SCAN_ANSWER, module.mac, module);
        return 1;
    }

    // Calls that find nothing are logged too: draining two answers until 0 comes back leaves three
    // entries in calls_.
    int32_t GetResponse(ScanResponse* response) {
        std::unique_lock lock(mutex_);
        Record("VEMO_GetResponse");
        if (response == nullptr || answers_.empty()) return 0;
        *response = answers_.front();
        answers_.pop_front();
        return 1;
    }

    int32_t Configure(const ConfigureRequest* request) {
        std::unique_lock lock(mutex_);
        Record("VEMO_SendConfigure");
        if (request == nullptr) return 0;
        configures_.push_back(*request);
        // The request is stored first, so a callback that runs inside this call in synchronous
        // mode can already read it back.
        if (configureReply_ != 0) PostLocked(configureReply_, request->mac, std::nullopt);
        return 1;
    }

    // A refused slot is recorded as well, so a test can see it; slot VEMO_MAX_ENDPOINTS is the
    // first one that gives 0.
    int32_t SetNetworkDevice(uint32_t slot, const char* address) {
        std::unique_lock lock(mutex_);
        Record("VEMO_SetNetworkDevice");
        devices_.push_back(
            {slot, address != nullptr ? std::optional<std::string>(address) : std::nullopt});
        return slot < VEMO_MAX_ENDPOINTS ? 1 : 0;
    }

    int32_t Wink(const MacAddress* mac) {
        std::unique_lock lock(mutex_);
        Record("VEMO_SendWink");
        if (mac == nullptr) return 0;
        winks_.push_back(*mac);
        return 1;
    }

    void RecordVersionQuery() {
        std::unique_lock lock(mutex_);
        Record("DllGetVersion");
    }

    // Control side.

    void Reset() {
        std::unique_lock lock(mutex_);
        modules_.clear();
        answers_.clear();
        pending_.clear();
        calls_.clear();
        devices_.clear();
        configures_.clear();
        winks_.clear();
        configureReply_ = 0;
        synchronous_ = false;
        // Emptying pending_ fulfils what WaitDelivered waits for, so its waiters must be woken
        // here as well.
        delivered_.notify_all();
    }

    // Set this before Start, which decides by it whether a delivery thread is made.
    void SetSynchronous(bool synchronous) {
        std::unique_lock lock(mutex_);
        synchronous_ = synchronous;
    }

    void AddModule(const ScanResponse& answer) {
        std::unique_lock lock(mutex_);
        modules_.push_back(answer);
    }

    void Post(int32_t kind, const MacAddress& mac, std::optional<ScanResponse> answer) {
        std::unique_lock lock(mutex_);
        PostLocked(kind, mac, answer);
    }

    void SetConfigureReply(int32_t kind) {
        std::unique_lock lock(mutex_);
        configureReply_ = kind;
    }

    // DeliverAll takes an event off pending_ before its callback runs, but keeps mutex_
    // throughout, so a waiter on another thread sees the queue empty only after the last callback
    // has returned.
    bool WaitDelivered(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return delivered_.wait_for(lock, timeout, [this] { return pending_.empty(); });
    }

    uint32_t CallCount(const char* name) {
        std::unique_lock lock(mutex_);
        uint32_t count = 0;
        for (const char* call : calls_) {
            count += (name != nullptr && std::strcmp(call, name) == 0) ? 1u : 0u;
        }
        return count;
    }

    uint32_t CallSequence(char* buffer, uint32_t size) {
        std::unique_lock lock(mutex_);
        std::string sequence;
        for (const char* call : calls_) {
            sequence += call;
            sequence += '\n';
        }
        if (buffer != nullptr && size > 0) {
            const std::size_t length = std::min<std::size_t>(sequence.size(), size - 1);
            std::memcpy(buffer, sequence.data(), length);
            buffer[length] = '\0';
        }
        return static_cast<uint32_t>(sequence.size());
    }

    int32_t NetworkDevice(uint32_t index, uint32_t* slot, char* address, uint32_t size,
                          int32_t* given) {
        std::unique_lock lock(mutex_);
        if (index >= devices_.size()) return 0;
        const NetworkDeviceCall& call = devices_[index];
        if (slot != nullptr) *slot = call.slot;
        // Needed because a NULL address and an empty one both come out as empty text below.
        if (given != nullptr) *given = call.address ? 1 : 0;
        if (address != nullptr && size > 0) {
            const std::string text = call.address.value_or("");
            const std::size_t length = std::min<std::size_t>(text.size(), size - 1);
            std::memcpy(address, text.data(), length);
            address[length] = '\0';
        }
        return 1;
    }

    // Reads back what the other overload stored; like the rest of the control side it adds nothing
    // to the call log.
    int32_t Configure(uint32_t index, ConfigureRequest* request) {
        std::unique_lock lock(mutex_);
        if (index >= configures_.size() || request == nullptr) return 0;
        *request = configures_[index];
        return 1;
    }

    int32_t WinkAt(uint32_t index, MacAddress* mac) {
        std::unique_lock lock(mutex_);
        if (index >= winks_.size() || mac == nullptr) return 0;
        *mac = winks_[index];
        return 1;
    }

    // Counts delivered records only; those still attached to events in pending_ are not included.
    uint32_t QueuedAnswers() {
        std::unique_lock lock(mutex_);
        return static_cast<uint32_t>(answers_.size());
    }

    bool IsRunning() {
        std::unique_lock lock(mutex_);
        return running_;
    }

    ResponseCallback Callback() {
        std::unique_lock lock(mutex_);
        return callback_;
    }

    ResponseCallbackWithContext ContextCallback(void** context) {
        std::unique_lock lock(mutex_);
        if (context != nullptr) *context = context_;
        return contextCallback_;
    }

  private:
    // Names are literals: no copy, as a burst's every VEMO_GetResponse is recorded
    // and the window's benchmarks would time the copies too.
    void Record(const char* name) { calls_.push_back(name); }

    void PostLocked(int32_t kind, const MacAddress& mac, std::optional<ScanResponse> answer) {
        pending_.push_back({kind, mac, answer});
        // Synchronous but stopped falls through to the other branch: the event stays queued and
        // Start delivers it.
        if (synchronous_ && running_) {
            DeliverAll();
        } else {
            wake_.notify_all();
        }
    }

    // Runs with the lock held, as the real engine calls back with its lock held.
    void DeliverAll() {
        while (!pending_.empty()) {
            PendingEvent event = pending_.front();
            pending_.pop_front();
            if (event.answer) answers_.push_back(*event.answer);
            if (callback_ != nullptr) callback_(event.kind, &event.mac);
            if (contextCallback_ != nullptr) contextCallback_(event.kind, &event.mac, context_);
        }
        delivered_.notify_all();
    }

    // Gives up mutex_ only while waiting, so calls from other threads block while callbacks run.
    // On a stop it leaves whatever is still in pending_.
    void DeliveryLoop() {
        std::unique_lock lock(mutex_);
        while (!stopRequested_) {
            DeliverAll();
            wake_.wait(lock, [this] { return stopRequested_ || !pending_.empty(); });
        }
    }

    std::recursive_mutex mutex_;
    std::condition_variable_any wake_;
    std::condition_variable_any delivered_;
    std::thread thread_;
    bool running_ = false;
    bool stopRequested_ = false;
    bool synchronous_ = false;
    ResponseCallback callback_ = nullptr;
    ResponseCallbackWithContext contextCallback_ = nullptr;
    void* context_ = nullptr;
    int32_t configureReply_ = 0;
    std::vector<ScanResponse> modules_;
    std::deque<ScanResponse> answers_;
    std::deque<PendingEvent> pending_;
    std::vector<const char*> calls_;
    std::vector<NetworkDeviceCall> devices_;
    std::vector<ConfigureRequest> configures_;
    std::vector<MacAddress> winks_;
};

// Linux doubles the receive buffer size a socket asks for and reports the doubled value, hence the
// factor.
constexpr int32_t kForcedReceiveBuffer = 2 * VEMO_RECEIVE_BUFFER_WANTED;
// Kept outside the engine and its mutex, so it is atomic, and Standin_Reset has to restore it
// separately.
std::atomic<int32_t> g_receiveBuffer{kForcedReceiveBuffer};

// Its destructor stops the delivery thread when the file is unloaded while
// started, so the thread never outlives the code it runs.
ScriptedEngine g_engine;

}  // namespace

extern "C" {

VEMO_API int32_t VEMO_Start(void) { return g_engine.Start(); }
VEMO_API int32_t VEMO_Stop(void) { return g_engine.Stop(); }
VEMO_API ResponseCallback VEMO_RegisterCallBack(ResponseCallback callback) {
    return g_engine.Register(callback);
}
#ifndef STANDIN_OMIT_VEMO_RegisterCallBackWithContext
VEMO_API int32_t VEMO_RegisterCallBackWithContext(ResponseCallbackWithContext callback,
                                                  void* context) {
    return g_engine.Register(callback, context);
}
#endif
VEMO_API int32_t VEMO_SendModuleScan(void) { return g_engine.Scan(); }
VEMO_API int32_t VEMO_GetResponse(ScanResponse* response) { return g_engine.GetResponse(response); }
VEMO_API int32_t VEMO_SendConfigure(const ConfigureRequest* request) {
    return g_engine.Configure(request);
}
VEMO_API int32_t VEMO_SetNetworkDevice(uint32_t slot, const char* address) {
    return g_engine.SetNetworkDevice(slot, address);
}
#ifndef STANDIN_OMIT_VEMO_SendWink
VEMO_API int32_t VEMO_SendWink(const MacAddress* mac) { return g_engine.Wink(mac); }
#endif
#ifndef STANDIN_OMIT_DllGetVersion
VEMO_API int32_t DllGetVersion(DllVersionInfo* info) {
    g_engine.RecordVersionQuery();
    if (info != nullptr) {
        info->major = 2;
        info->minor = 1;
        info->build = 1;
        info->platform = 1;
    }
    return 0;
}
#endif

VEMO_API void Standin_Reset(void) {
    g_engine.Reset();
    g_receiveBuffer = kForcedReceiveBuffer;
}
VEMO_API void Standin_SetSynchronous(int32_t synchronous) {
    g_engine.SetSynchronous(synchronous != 0);
}
VEMO_API void Standin_AddModule(const ScanResponse* answer) {
    if (answer != nullptr) g_engine.AddModule(*answer);
}
VEMO_API void Standin_PostAnswer(const ScanResponse* answer) {
    if (answer != nullptr) g_engine.Post(VEMO_EVENT_SCAN_ANSWER, answer->mac, *answer);
}
VEMO_API void Standin_PostEvent(int32_t kind, const MacAddress* mac) {
    if (mac != nullptr) g_engine.Post(kind, *mac, std::nullopt);
}
VEMO_API void Standin_SetConfigureReply(int32_t kind) { g_engine.SetConfigureReply(kind); }
VEMO_API int32_t Standin_WaitDelivered(int32_t timeout_ms) {
    return g_engine.WaitDelivered(std::chrono::milliseconds(timeout_ms)) ? 1 : 0;
}
VEMO_API uint32_t Standin_CallCount(const char* export_name) {
    return g_engine.CallCount(export_name);
}
VEMO_API uint32_t Standin_CallSequence(char* buffer, uint32_t size) {
    return g_engine.CallSequence(buffer, size);
}
VEMO_API int32_t Standin_GetNetworkDevice(uint32_t index, uint32_t* slot, char* address,
                                          uint32_t address_size, int32_t* address_given) {
    return g_engine.NetworkDevice(index, slot, address, address_size, address_given);
}
VEMO_API int32_t Standin_GetConfigure(uint32_t index, ConfigureRequest* request) {
    return g_engine.Configure(index, request);
}
VEMO_API int32_t Standin_GetWink(uint32_t index, MacAddress* mac) {
    return g_engine.WinkAt(index, mac);
}
VEMO_API uint32_t Standin_QueuedAnswers(void) { return g_engine.QueuedAnswers(); }
VEMO_API int32_t Standin_IsRunning(void) { return g_engine.IsRunning() ? 1 : 0; }
VEMO_API ResponseCallback Standin_RegisteredCallback(void) { return g_engine.Callback(); }
VEMO_API ResponseCallbackWithContext Standin_RegisteredContextCallback(void** context) {
    return g_engine.ContextCallback(context);
}
VEMO_API int32_t VEMO_GetReceiveBufferSize(void) { return g_receiveBuffer; }
VEMO_API void Standin_SetReceiveBufferSize(int32_t bytes) { g_receiveBuffer = bytes; }

}  // extern "C"
