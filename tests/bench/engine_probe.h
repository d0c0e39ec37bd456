// Watches the loaded library from its callback: counts scan-answer events and
// the time of the last one for a burst, or takes each record in the callback
// and measures how long its answer took from the sender's clock reading.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "vemo_exports.h"

namespace bench {

struct DrainedQueue {
    std::size_t records = 0;
    std::size_t distinct_macs = 0;
};

// One probe at a time: the callback is a plain function. Registers its
// callback on construction and removes it on destruction.
class EngineProbe {
  public:
    explicit EngineProbe(fl::test::VemoExports& vemo);
    ~EngineProbe();
    EngineProbe(const EngineProbe&) = delete;
    EngineProbe& operator=(const EngineProbe&) = delete;

    // Burst mode: only counts events of kind 1 and keeps the time of the last
    // and the longest pause between two of them (a stalled receive thread).
    void CountEvents();
    std::size_t events() const { return events_.load(std::memory_order_acquire); }
    std::int64_t last_event_ns() const { return last_event_ns_.load(std::memory_order_acquire); }
    std::int64_t longest_pause_ns() const {
        return longest_pause_ns_.load(std::memory_order_acquire);
    }

    // Latency mode: the callback takes each record with VEMO_GetResponse and
    // keeps the delay from the clock reading in its host name; room for expected.
    void TimeAnswers(std::size_t expected);
    std::size_t timed() const { return timed_.load(std::memory_order_acquire); }
    std::vector<std::int64_t> Delays() const;  // after the answers came
    std::size_t unreadable() const { return unreadable_.load(std::memory_order_acquire); }

    // Takes every queued record with VEMO_GetResponse.
    DrainedQueue DrainQueue() const;

  private:
    enum class Mode { Count, Time };
    static void OnEvent(std::int32_t kind, const MacAddress* mac);
    void Handle(std::int32_t kind);

    fl::test::VemoExports& vemo_;
    std::atomic<Mode> mode_{Mode::Count};
    std::atomic<std::size_t> events_{0};
    std::atomic<std::int64_t> last_event_ns_{0};
    std::atomic<std::int64_t> longest_pause_ns_{0};
    std::vector<std::int64_t> delays_;
    std::atomic<std::size_t> timed_{0};
    std::atomic<std::size_t> unreadable_{0};
};

}  // namespace bench
