/*
 * Counts or times the scan answers that a loaded library reports through its callback. An event
 * reaches the one registered probe through a global pointer; depending on the mode, the probe
 * counts it or takes the record and works out its delay. The callback writes atomics that the
 * measuring side reads, so a mode is chosen before the burst or the sender starts and the results
 * are read afterwards.
 */
#include "engine_probe.h"

#include <stdexcept>
#include <unordered_set>

#include "bench_clock.h"
#include "timed_answer.h"

namespace bench {
namespace {

std::atomic<EngineProbe*> g_probe{nullptr};

std::uint64_t MacKey(const MacAddress& mac) {
    std::uint64_t key = 0;
    for (std::uint8_t byte : mac.bytes) key = (key << 8) | byte;
    return key;
}

}  // namespace

EngineProbe::EngineProbe(fl::test::VemoExports& vemo) : vemo_(vemo) {
    EngineProbe* none = nullptr;
    // Claims the global slot before registering, so the first event already finds its probe; a
    // second probe throws here and leaves the first one's registration alone.
    if (!g_probe.compare_exchange_strong(none, this)) {
        throw std::logic_error("only one engine probe at a time");
    }
    vemo_.RegisterCallBack(&EngineProbe::OnEvent);
}

EngineProbe::~EngineProbe() {
    vemo_.RegisterCallBack(nullptr);
    g_probe = nullptr;
}

void EngineProbe::OnEvent(std::int32_t kind, const MacAddress*) {
    if (EngineProbe* probe = g_probe.load(std::memory_order_acquire)) probe->Handle(kind);
}

void EngineProbe::Handle(std::int32_t kind) {
    if (kind != VEMO_EVENT_SCAN_ANSWER) return;
    const std::int64_t now = MonotonicNs();
    if (mode_.load(std::memory_order_acquire) == Mode::Count) {
        const std::int64_t previous = last_event_ns_.load(std::memory_order_relaxed);
        // Zero marks that no event came yet, so the first one opens no pause: events at 100, 130
        // and 190 ns give pauses of 30 and 60, and 60 is kept.
        if (previous != 0 && now - previous > longest_pause_ns_.load(std::memory_order_relaxed)) {
            longest_pause_ns_.store(now - previous, std::memory_order_relaxed);
        }
        last_event_ns_.store(now, std::memory_order_relaxed);
        events_.fetch_add(1, std::memory_order_release);
        return;
    }
    // The lock is recursive: taking the record here is allowed and keeps the
    // queue short. Only this thread writes delays_.
    ScanResponse record;
    if (vemo_.GetResponse(&record) != 1 || record.hn_valid != 1) {
        unreadable_.fetch_add(1, std::memory_order_release);
        return;
    }
    const auto sent = SentTimeOfHostName(record.hn);
    const std::size_t index = timed_.load(std::memory_order_relaxed);
    // The buffer isn't grown here, so an answer beyond the expected number counts as unreadable.
    if (!sent || index >= delays_.size()) {
        unreadable_.fetch_add(1, std::memory_order_release);
        return;
    }
    delays_[index] = now - *sent;
    // Stored after the element, with release, so whoever reads the new count also sees the delay.
    timed_.store(index + 1, std::memory_order_release);
}

void EngineProbe::CountEvents() {
    mode_ = Mode::Count;
    events_ = 0;
    last_event_ns_ = 0;
    longest_pause_ns_ = 0;
}

void EngineProbe::TimeAnswers(std::size_t expected) {
    // Set up while counting, so the callback never sees a half-made buffer.
    mode_ = Mode::Count;
    delays_.assign(expected, 0);
    timed_ = 0;
    unreadable_ = 0;
    mode_.store(Mode::Time, std::memory_order_release);
}

std::vector<std::int64_t> EngineProbe::Delays() const {
    const std::size_t count = timed();
    return {delays_.begin(), delays_.begin() + static_cast<std::ptrdiff_t>(count)};
}

DrainedQueue EngineProbe::DrainQueue() const {
    DrainedQueue drained;
    std::unordered_set<std::uint64_t> macs;
    ScanResponse record;
    while (vemo_.GetResponse(&record) == 1) {
        ++drained.records;
        if (record.mac_valid == 1) macs.insert(MacKey(record.mac));
    }
    drained.distinct_macs = macs.size();
    return drained;
}

}  // namespace bench
