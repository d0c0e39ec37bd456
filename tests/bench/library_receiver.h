// The discovery library as the measured receiver of the load benchmark,
// driven the way its callers drive it: a caller's thread taking records while
// a burst arrives, a socket filled while the engine stood still and then
// drained, or the callback taking each timed answer as it comes.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "reference_receiver.h"
#include "vemo_exports.h"

namespace bench {

class LibraryReceiver {
  public:
    // Loads the library and opens slot 0 on address, the host's end of device.
    // One at a time (the callback is a plain function). Throws std::runtime_error.
    LibraryReceiver(const std::string& library, const std::string& address,
                    const std::string& device);
    ~LibraryReceiver();
    LibraryReceiver(const LibraryReceiver&) = delete;
    LibraryReceiver& operator=(const LibraryReceiver&) = delete;

    // The smallest receive buffer the kernel granted the endpoint's sockets.
    int GrantedBuffer() const;

    // Started engine: sends a scan and takes the records on this thread
    // while they arrive, woken by the callback as a program's window or
    // command thread is, until expected distinct modules were taken or none
    // came for quiet. received: distinct MACs; last_ns: the last one taken.
    BurstReception Burst(std::size_t expected, std::chrono::milliseconds quiet);

    // Stopped engine: the endpoint's buffers are raised (SO_RCVBUFFORCE) to
    // hold the whole burst, a scan's answers are left waiting, then the
    // engine is started and the callback counts events until expected came
    // (or none for quiet). last_ns: the expected-th event; start_ns: just
    // before VEMO_Start. Stops the engine again and empties the queue.
    struct Drain {
        BurstReception reception;
        std::int64_t start_ns = 0;
        std::uint64_t fill_drops = 0;  // dropped while the answers were left waiting
    };
    Drain Capacity(std::size_t expected, int force_bytes, std::chrono::milliseconds quiet);

    // Started engine: the callback takes each record and keeps how long its
    // answer took from the clock reading in its host name. ready is called
    // once the callback is set to time them (start the sender there).
    std::vector<std::int64_t> ReceiveTimed(std::size_t expected, std::chrono::milliseconds quiet,
                                           const std::function<void()>& ready);

    void Start();
    void Stop();

  private:
    enum class Mode { Wake, Count, Time };
    static void OnEvent(std::int32_t kind, const MacAddress* mac);
    void Handle(std::int32_t kind);
    void WaitUntilQueued(std::chrono::milliseconds settled) const;
    void EmptyQueue();

    fl::test::VemoExports vemo_;
    std::string device_;
    bool started_ = false;
    std::atomic<Mode> mode_{Mode::Wake};

    // Wake mode: events announced, for the taking thread.
    std::mutex mutex_;
    std::condition_variable announced_;
    std::uint64_t events_ = 0;

    // Count mode.
    std::atomic<std::size_t> counted_{0};
    std::size_t count_until_ = 0;
    std::atomic<std::int64_t> counted_last_ns_{0};

    // Time mode: written by the receive thread alone.
    std::vector<std::int64_t> delays_;
    std::atomic<std::size_t> timed_{0};
};

}  // namespace bench
