#include "tool_flood.h"

#include <malloc.h>

#include <QElapsedTimer>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "platform/library_binding.h"
#include "topology.h"
#include "ui/main_dialog.h"
#include "ui/module_event_message.h"
#include "ui/module_list_ctrl.h"

namespace fl::test {
namespace {

// Counts what the library announces before the window's own callback sees it.
std::atomic<std::uint64_t> g_posted{0};
std::atomic<std::uint64_t> g_answers{0};  // of kind 1
void CountingForward(std::int32_t kind, const MacAddress* mac, void* window) {
    g_posted.fetch_add(1, std::memory_order_relaxed);
    if (kind == VEMO_EVENT_SCAN_ANSWER) g_answers.fetch_add(1, std::memory_order_relaxed);
    CMainDialog::ForwardModuleEvent(kind, mac, window);
}

// Times the window's calls of VEMO_GetResponse (the binding is a table of
// entry points, so the test can put a timing one in front of the library's).
VEMO_GetResponseFn g_library_get_response = nullptr;
std::atomic<std::int64_t> g_longest_take_ns{0};
std::atomic<std::uint64_t> g_empty_takes{0};
std::atomic<std::uint64_t> g_takes{0};
std::int32_t TimedGetResponse(ScanResponse* record) {
    // Counted before the library is called and whatever it returns, so a take that finds the queue
    // empty still pairs with an announced answer.
    ++g_takes;
    const auto start = std::chrono::steady_clock::now();
    const std::int32_t taken = g_library_get_response(record);
    const std::int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count();
    if (ns > g_longest_take_ns) g_longest_take_ns = ns;
    if (taken == 0) ++g_empty_takes;
    return taken;
}

// The window takes one record per answer announced (an empty queue counted as
// one); other events each come as a posted event of their own.
class HandledCounter : public QObject {
  public:
    std::uint64_t handled = 0;
    std::uint64_t others = 0;  // of kinds other than 1
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != ModuleEventMessage::kType) return false;
        ++handled;
        const auto* message = static_cast<ModuleEventMessage*>(event);
        if (fl::UnpackModuleEvent(message->Packed()).kind != VEMO_EVENT_SCAN_ANSWER) ++others;
        // False lets the event go on to the window; the filter only watches.
        return false;
    }
    // Everything announced has reached the table or was tried for.
    bool CaughtUp() const {
        // With 10 events announced, 7 of them answers, this holds at 7 takes and 3 other events
        // handled. The second test is needed because other events cause no take that could be
        // counted.
        return g_takes.load() == g_answers.load() && others == g_posted.load() - g_answers.load();
    }
};

// The largest gap between ticks of a 10 ms timer on the window thread.
class StallMeter : public QObject {
  public:
    explicit StallMeter(std::function<void()> on_tick) : on_tick_(std::move(on_tick)) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [this] {
            const qint64 now = clock_.nsecsElapsed();
            // The first tick only sets the starting point. Ticks at 10, 20 and 75 ms give a
            // largest gap of 55 ms; the timer's own interval is included, so an idle loop still
            // shows about 10 ms.
            if (last_ >= 0) largest_ = std::max(largest_, now - last_);
            last_ = now;
            on_tick_();
        });
        clock_.start();
        timer_.start();
    }
    double LargestGapMs() const { return static_cast<double>(largest_) / 1e6; }

  private:
    std::function<void()> on_tick_;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = -1;
    qint64 largest_ = 0;
};

// Bytes the heap holds for live allocations, after giving free pages back.
std::size_t HeapInUse() {
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    // Large blocks are mapped outside the heap's arenas and reported apart, so both figures are
    // added.
    return info.uordblks + info.hblkhd;
}

double MiB(std::size_t bytes) { return static_cast<double>(bytes) / 1048576.0; }

void Print(const ToolFloodResult& r, int senders) {
    std::printf(
        "flood of %.0f ms from %d sender(s): %llu datagrams (%llu answers), %llu dropped by the\n"
        "  kernel (receive buffer full); %llu events announced, %llu posted events handled,\n"
        "  %s after %.0f ms; largest backlog of answers not yet taken %llu,\n"
        "  largest event-loop gap %.1f ms;\n"
        "  longest VEMO_GetResponse %.1f ms, %llu of them gave 0;\n"
        "  rows %zu, records left queued %d; heap in use %.1f MiB before, %.1f MiB after,\n"
        "  the same rows without a flood %.1f MiB; RSS %.1f MiB before, %.1f MiB at most,\n"
        "  %.1f MiB after\n",
        r.flood_ms, senders, static_cast<unsigned long long>(r.sent.Total()),
        static_cast<unsigned long long>(r.sent.answers), static_cast<unsigned long long>(r.dropped),
        static_cast<unsigned long long>(r.posted), static_cast<unsigned long long>(r.handled),
        r.drained ? "drained" : "NOT drained", r.drain_ms,
        static_cast<unsigned long long>(r.largest_backlog), r.largest_gap_ms, r.longest_take_ms,
        static_cast<unsigned long long>(r.empty_takes), r.rows, r.left_queued, MiB(r.heap_before),
        MiB(r.heap_after), MiB(r.rows_need), MiB(r.rss_before), MiB(r.rss_peak), MiB(r.rss_after));
    std::fflush(stdout);
}

}  // namespace

ToolFloodResult FloodTheWindow(CMainDialog& window, LibraryBinding& library, const Segment& segment,
                               int senders, std::chrono::milliseconds length,
                               std::chrono::milliseconds drain_limit, FloodMix mix) {
    ToolFloodResult r;
    HandledCounter counter;
    window.installEventFilter(&counter);
    g_posted = 0;
    g_answers = 0;
    g_takes = 0;
    g_longest_take_ns = 0;
    g_empty_takes = 0;
    g_library_get_response = library.getResponse;
    library.getResponse = &TimedGetResponse;
    library.registerCallBackWithContext(&CountingForward, &window);
    QTest::qWait(100);
    r.heap_before = HeapInUse();
    r.rss_before = r.rss_peak = ResidentBytes();
    const std::uint64_t dropped_before = UdpReceiveBufferErrors();
    {
        StallMeter meter([&] {
            const std::uint64_t takes = g_takes.load();  // first: it never passes the answers
            r.largest_backlog = std::max(r.largest_backlog, g_answers.load() - takes);
        });
        FloodSenders floods(segment, senders, mix);
        if (!floods.error().empty()) {
            std::printf("flood sender failed: %s\n", floods.error().c_str());
            return r;
        }
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < length.count()) {
            QTest::qWait(50);
            r.rss_peak = std::max(r.rss_peak, ResidentBytes());
        }
        r.sent = floods.Stop();
        r.flood_ms = static_cast<double>(clock.elapsed());
        clock.restart();
        // What is still on its way is handled now.
        while (!counter.CaughtUp() && clock.elapsed() < drain_limit.count()) {
            QTest::qWait(5);
            r.rss_peak = std::max(r.rss_peak, ResidentBytes());
        }
        r.drain_ms = static_cast<double>(clock.elapsed());
        r.drained = counter.CaughtUp();
        QTest::qWait(20);  // a last scan-answer event finds nothing to take
        r.largest_gap_ms = meter.LargestGapMs();
    }
    r.dropped = UdpReceiveBufferErrors() - dropped_before;
    r.posted = g_posted.load();
    r.handled = counter.handled;
    r.rows = static_cast<std::size_t>(window.ModuleList()->RowCount());
    window.removeEventFilter(&counter);
    library.registerCallBackWithContext(&CMainDialog::ForwardModuleEvent, &window);
    library.getResponse = g_library_get_response;
    r.longest_take_ms = static_cast<double>(g_longest_take_ns.load()) / 1e6;
    r.empty_takes = g_empty_takes.load();
    if (r.drained) {
        ScanResponse left{};
        while (library.getResponse(&left) == 1) ++r.left_queued;
    }
    r.heap_after = HeapInUse();
    r.rss_after = ResidentBytes();
    {
        const std::size_t heap_reference = HeapInUse();
        CModuleListCtrl reference;
        reference.AddColumns(fl::text::kModuleColumns);
        for (const ScanResponse& record : window.ModuleList()->Records()) {
            reference.AddModuleAnswer(record);
        }
        r.rows_need = HeapInUse() - heap_reference;
    }
    Print(r, senders);
    return r;
}

}  // namespace fl::test
