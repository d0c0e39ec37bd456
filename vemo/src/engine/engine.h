// The discovery engine: the endpoint table, the reader and receive threads,
// the answer queue and the event callback. One instance lives as long as the loaded
// library; the C exports forward to it.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

#include "engine/datagram_ring.h"
#include "engine/readiness_waiter.h"
#include "engine/record_queue.h"
#include "engine/udp_endpoint.h"
#include "protocol/protocol.h"
#include "vemo/vemo.h"

namespace vemo {

// Every operation that needs the engine lock waits at most one second for it.
// When it can't have the lock by then it changes nothing and reports failure:
// SetNetworkDevice, the three sends, TakeResponse and Start give false; the
// receive thread keeps what it parsed and tries again.
class Engine {
  public:
    Engine() = default;
    // Stops a receive thread the caller forgot to stop (the thread must not
    // outlive the code it runs), then closes every endpoint and frees the queue.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // False when the engine runs already or its threads or waiter can't be created.
    bool Start();
    // Waits for the receive thread to end, which ends the reader first. Asked
    // from inside the callback it only requests the end, since the thread
    // can't wait for itself.
    void Stop();
    // One callback at a time: each registration replaces the one before,
    // of either form; a null callback removes it.
    void RegisterCallback(ResponseCallback callback) noexcept;
    void RegisterCallback(ResponseCallbackWithContext callback, void* context) noexcept;

    // True when the scan went out from every open endpoint (also with none).
    bool SendModuleScan();
    // True once handed to the endpoints; a failed send stops the round and is
    // not reported. A configure request too long to format is not sent: false.
    bool SendConfigure(const ConfigureRequest& request);
    bool SendWink(const MacAddress& mac);

    // Copies the oldest queued answer into out and removes it; false when none.
    bool TakeResponse(ScanResponse& out);

    // Opens the endpoint at slot, closing it and every one behind it first.
    bool SetNetworkDevice(std::uint32_t slot, const char* address);

    // The smallest receive buffer granted to an open endpoint's sockets, in
    // bytes as the kernel reports them; 0 with no endpoint or no lock.
    std::int32_t SmallestReceiveBuffer();

  private:
    // One datagram as parsed outside the lock: an event to deliver and, for a
    // scan answer, whether the queue holds its record appended, to publish
    // before the event.
    struct ParsedAnswer {
        std::int32_t kind;
        MacAddress mac;
        bool queued;
    };
    // Events parsed and not yet delivered, at most: while the engine lock is
    // busy (a caller taking a record, or one preempted while it holds the
    // lock) the receive thread goes on parsing what the reader received and
    // keeps the events until it gets the lock; some 40 ms of a burst at
    // 100,000 answers a second. With this many waiting it waits for the lock.
    static constexpr std::size_t kMaxUndelivered = 64 * DatagramRing::kBatch;
    enum class SendPolicy { ContinueAfterFailure, StopAtFirstFailure };
    // The registered callback in one of its two forms, at most one set.
    struct CallbackRegistration {
        ResponseCallback plain = nullptr;
        ResponseCallbackWithContext withContext = nullptr;
        void* context = nullptr;
    };
    using EngineLock = std::unique_lock<std::recursive_timed_mutex>;

    EngineLock TryLock();
    bool OnReceiveThread() const noexcept;
    bool WatchEndpoint(const UdpEndpoint& endpoint) const noexcept;
    void ReadLoop() noexcept;
    void ReceiveLoop() noexcept;
    // Under endpoints_lock_: gives how many datagrams the ring took, a
    // batch's at most. Skip: none when the other thread holds the lock.
    enum class TableWait { Wait, Skip };
    std::size_t ReceiveBatch(TableWait wait) noexcept;
    // Without a lock: the oldest batch of the ring's texts appended to
    // parsed_, their slots wiped; gives how many datagrams it consumed.
    std::size_t ParseBatch() noexcept;
    void ParseText(const char* text) noexcept;
    // The engine lock for delivering parsed_, or none yet; arriving: the last
    // look at the ring found datagrams.
    EngineLock LockToDeliver(bool arriving);
    // Under the lock: queues and announces the next of parsed_ in arrival
    // order, a batch's worth at most.
    void DeliverParsed() noexcept;
    void DiscardParsed() noexcept;
    // The reader: polls the sockets until keep_polling_until, then blocks
    // until a datagram arrives.
    void WaitForDatagrams(std::chrono::steady_clock::time_point keep_polling_until) const noexcept;
    // The reader, with the ring full: blocks until the receive thread consumed some.
    void WaitForRoom() const noexcept;
    // The receive thread: looks at the ring and the sockets until
    // keep_polling_until, then blocks until a socket or the ring has datagrams.
    void WaitForArrivals(std::chrono::steady_clock::time_point keep_polling_until) noexcept;
    // The reader, after it put datagrams into the ring.
    void WakeReceiveThread() noexcept;
    // Ends the reader and waits for it (the receive thread, as it ends).
    void EndReader() noexcept;
    void Deliver(std::int32_t kind, MacAddress mac) noexcept;
    bool SendToAll(const char* text, std::size_t length, SendPolicy policy) const noexcept;
    void CloseEndpointsFrom(std::size_t slot) noexcept;
    void JoinReceiveThread();
    static void Signal(std::atomic<std::uint32_t>& signal) noexcept;

    // Guards the queue's published records and the callers' use of the
    // endpoint table. Recursive, so the callback (which runs with it held)
    // may call back into the engine.
    std::recursive_timed_mutex lock_;
    // Keeps the receive thread off the endpoint table while SetNetworkDevice
    // (which holds lock_ too) changes it, so that it never reads a socket
    // being closed or replaced; the receive thread takes it without lock_
    // and drains the sockets whoever holds lock_. Never held while waiting
    // for lock_.
    std::mutex endpoints_lock_;
    std::array<UdpEndpoint, VEMO_MAX_ENDPOINTS> endpoints_;
    std::size_t count_ = 0;  // slots 0 to count_-1 are open, without gaps
    RecordQueue queue_;
    ReadinessWaiter waiter_;  // opened under lock_ by the first Start, kept until destruction
    // The receive thread's own epoll set over the same sockets, opened and
    // kept with waiter_: an arrival wakes it itself, not the reader and then
    // the reader it, and the two never contend for one set. Its wake-up is
    // the reader's "datagrams in the ring" while the receive thread waits.
    ReadinessWaiter receive_waiter_;

    // Filled under endpoints_lock_ (by the reader, or the receive thread
    // between its batches), emptied by the receive thread.
    DatagramRing ring_;
    // Set while the receive thread blocks in receive_waiter_.
    std::atomic<bool> receive_waiting_{false};
    // Counted up by the receive thread after it consumed datagrams, and by
    // Stop: what the reader waits on when the ring is full.
    std::atomic<std::uint32_t> room_{0};

    // The receive thread's alone, used inside and outside the lock.
    std::array<ParsedAnswer, kMaxUndelivered> parsed_{};
    std::size_t parsed_count_ = 0;
    std::size_t delivered_count_ = 0;  // of parsed_, delivered already
    // Under endpoints_lock_: where the next batch goes on (an endpoint's own
    // socket is 2 * slot, the broadcast socket it reads 2 * slot + 1) when
    // the last one filled up.
    std::size_t resume_socket_ = 0;

    // Read at every event. Its own lock, not lock_: registering never waits
    // for a poll pass, and the callback and its context change together.
    std::mutex callback_lock_;
    CallbackRegistration callback_;
    // Callers (not the receive thread) waiting for lock_. The lock is not
    // fair: under a flood the receive thread would take it back at once, and
    // a caller would wait its whole second, so while they wait it keeps its
    // events and goes on receiving.
    std::atomic<int> lock_waiters_{0};
    std::atomic<bool> running_{false};
    std::atomic<bool> stop_requested_{false};
    // Serialises Start and Stop between callers; never taken by the receive thread.
    std::mutex lifecycle_;
    // Started by Start, the reader first; the receive thread joins the reader as it ends.
    std::thread reader_thread_;
    std::thread receive_thread_;
};

}  // namespace vemo
