// How fast the main window lists a large segment: 10,000 scan answers, each
// announced by the library's thread and handed to the window as a posted
// event, into a shown window over the scripted stand-in library. Measures the
// time until every row stands in the table in sorted order, and the memory a
// row costs. The goal is under 0.2 s for the 10,000 rows. Then how fast the
// window's filter keeps a few of them; 60,000 answers paced as a segment
// sends them, listed within 1.1 times the time they took to arrive; and the
// module table alone taking 60,000 answers in shuffled order and in order.
#include <gtest/gtest.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/module_cells.h"
#include "core/module_table.h"
#include "core/row_order.h"
#include "event_loop_wait.h"
#include "platform/library_binding.h"
#include "scan_response_builder.h"
#include "standin_window_test.h"
#include "statistics.h"
#include "ui/main_dialog.h"
#include "ui/module_list_ctrl.h"

namespace {

using fl::CMainDialog;
using fl::CModuleListCtrl;

using Clock = std::chrono::steady_clock;

constexpr int kRows = 10'000;
constexpr int kRuns = 5;

long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

std::size_t HeapInUse() { return mallinfo2().uordblks; }

// Distinct modules with addresses in random order, as a segment answers a scan.
std::vector<ScanResponse> Answers() {
    std::mt19937 random(2026);
    std::vector<ScanResponse> answers;
    answers.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        ScanResponse r = fl::test::ModuleAnswer(
            0, fl::test::Ipv4(10, random() % 256, random() % 256, random() % 256),
            i % 2 == 0 ? "Gateway Pro" : "IO Node 16");
        r.mac.bytes[3] = static_cast<std::uint8_t>(i >> 16);
        r.mac.bytes[4] = static_cast<std::uint8_t>(i >> 8);
        r.mac.bytes[5] = static_cast<std::uint8_t>(i);
        if (i % 50 == 0) r.ip_valid = 0;  // a few without address: "N/A"
        answers.push_back(r);
    }
    return answers;
}

// count distinct modules with distinct addresses, in address order or shuffled.
std::vector<ScanResponse> ManyAnswers(int count, bool shuffled) {
    std::vector<ScanResponse> answers;
    answers.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto n = static_cast<std::uint32_t>(i);
        ScanResponse r = fl::test::ModuleAnswer(
            0, fl::test::Ipv4(10, (n >> 16) & 0xFF, (n >> 8) & 0xFF, n & 0xFF), "IO Node 16");
        r.mac.bytes[3] = static_cast<std::uint8_t>(n >> 16);
        r.mac.bytes[4] = static_cast<std::uint8_t>(n >> 8);
        r.mac.bytes[5] = static_cast<std::uint8_t>(n);
        answers.push_back(r);
    }
    if (shuffled) std::shuffle(answers.begin(), answers.end(), std::mt19937(2027));
    return answers;
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct RunResult {
    double listSeconds;
    double resortSeconds;
    long residentDelta;
    long heapDelta;
};

// The IP column, the start order, ascending: addresses by value, "N/A" first.
bool RowsSortedByIp(const CModuleListCtrl& table) {
    const auto byteOrder = [](std::string_view a, std::string_view b) { return a.compare(b); };
    for (int row = 1; row < table.RowCount(); ++row) {
        if (fl::CompareRows(table.RowText(row, fl::kColumnIp),
                            table.RowText(row - 1, fl::kColumnIp), true, byteOrder) < 0) {
            return false;
        }
    }
    return true;
}

class ModuleTableBench : public fl::test::StandinWindowTest {};

TEST_F(ModuleTableBench, TenThousandAnswersThroughPostedEvents) {
    const std::vector<ScanResponse> answers = Answers();

    std::vector<RunResult> runs;
    for (int run = 0; run < kRuns; ++run) {
        control_.reset();
        CMainDialog dialog(library, Options());
        ASSERT_NO_FATAL_FAILURE(Open(dialog));
        fl::test::Settle();
        CModuleListCtrl& table = *dialog.ModuleList();

        const long residentBefore = ResidentBytes();
        const std::size_t heapBefore = HeapInUse();
        const Clock::time_point start = Clock::now();
        for (const ScanResponse& answer : answers) control_.postAnswer(&answer);
        ASSERT_TRUE(fl::test::WaitUntil([&] { return table.RowCount() == kRows; }, 60'000));
        const double listSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        const long residentDelta = ResidentBytes() - residentBefore;
        const long heapDelta = static_cast<long>(HeapInUse()) - static_cast<long>(heapBefore);
        EXPECT_TRUE(RowsSortedByIp(table));

        // A click on "Type" re-sorts all rows by text.
        const Clock::time_point resortStart = Clock::now();
        table.OnColumnClick(fl::kColumnType);
        fl::test::Settle();
        const double resortSeconds =
            std::chrono::duration<double>(Clock::now() - resortStart).count();

        runs.push_back({listSeconds, resortSeconds, residentDelta, heapDelta});
        dialog.close();
    }

    std::printf("\n%-5s %14s %16s %18s %16s\n", "run", "list 10k (s)", "re-sort 10k (s)",
                "RSS delta/row (B)", "heap/row (B)");
    std::vector<double> listTimes;
    std::vector<double> resortTimes;
    std::vector<long> heapPerRow;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        std::printf("%-5zu %14.3f %16.3f %18ld %16ld\n", i + 1, runs[i].listSeconds,
                    runs[i].resortSeconds, runs[i].residentDelta / kRows,
                    runs[i].heapDelta / kRows);
        listTimes.push_back(runs[i].listSeconds);
        resortTimes.push_back(runs[i].resortSeconds);
        heapPerRow.push_back(runs[i].heapDelta / kRows);
    }
    const double medianList = bench::Median(listTimes);
    std::printf("%-5s %14.3f %16.3f %18ld %16ld\n", "med", medianList, bench::Median(resortTimes),
                runs.front().residentDelta / kRows, bench::Median(heapPerRow));
    std::printf(
        "(RSS delta of the first run; later runs reuse the memory the emptied table gave back)\n");
    EXPECT_LT(medianList, 0.2);
}

// The filter on the same 10,000 rows: typed text that keeps a few, then an
// emptied filter that brings all back, each until the window has handled
// every event it caused. The goal is under 50 ms to filter to a few.
TEST_F(ModuleTableBench, TenThousandRowsFilteredToAFew) {
    const std::vector<ScanResponse> answers = Answers();
    control_.reset();
    CMainDialog dialog(library, Options());
    ASSERT_NO_FATAL_FAILURE(Open(dialog));
    CModuleListCtrl& table = *dialog.ModuleList();
    for (const ScanResponse& answer : answers) control_.postAnswer(&answer);
    ASSERT_TRUE(fl::test::WaitUntil([&] { return table.RowCount() == kRows; }, 60'000));
    auto* field = dialog.findChild<QLineEdit*>("moduleFilter");
    ASSERT_NE(field, nullptr);

    // MACs 02-1A-2B-00-26-10 to -1F: sixteen rows.
    const QString few = QStringLiteral("00-26-1");
    const auto timed = [&](const QString& text) {
        const Clock::time_point start = Clock::now();
        field->setText(text);
        QCoreApplication::processEvents();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    std::vector<double> filterTimes;
    std::vector<double> clearTimes;
    for (int run = 0; run < 2 * kRuns; ++run) {
        filterTimes.push_back(timed(few));
        ASSERT_EQ(table.RowCount(), 16);
        for (int row = 0; row < table.RowCount(); ++row) {
            ASSERT_NE(table.RowText(row, fl::kColumnMac).find("00-26-1"), std::string::npos);
        }
        clearTimes.push_back(timed(QString()));
        ASSERT_EQ(table.RowCount(), kRows);
    }
    std::printf("\n%-5s %18s %18s\n", "run", "filter 10k (ms)", "clear 10k (ms)");
    for (std::size_t i = 0; i < filterTimes.size(); ++i) {
        std::printf("%-5zu %18.2f %18.2f\n", i + 1, filterTimes[i] * 1e3, clearTimes[i] * 1e3);
    }
    const double medianFilter = bench::Median(filterTimes);
    std::printf("%-5s %18.2f %18.2f\n", "med", medianFilter * 1e3, bench::Median(clearTimes) * 1e3);
    EXPECT_LT(medianFilter, 0.050);
    dialog.close();
}

// 60,000 answers posted by a thread of their own at the pace of a large
// segment (about 7 us apart, 0.42 s in all, in shuffled order), while the
// window lists them: the time from the first answer until the last row stood
// in the table, against the time the answers took to arrive. The goal is
// 1.1 times their arrival at most. Also the rows already listed when the
// last answer was posted: none while the answers come steadily, as the
// window waits for a burst to end; many when the arrival paused for a
// millisecond or more (a busy machine), and the window took that for the end.
TEST_F(ModuleTableBench, SixtyThousandAnswersListedAsTheyArrive) {
    constexpr int kMany = 60'000;
    constexpr auto kApart = std::chrono::nanoseconds(7'000);
    const std::vector<ScanResponse> answers = ManyAnswers(kMany, true);
    std::vector<double> arrivals;
    std::vector<double> listings;
    std::vector<double> ratios;
    std::vector<int> listedAtArrival;
    for (int run = 0; run < kRuns; ++run) {
        control_.reset();
        CMainDialog dialog(library, Options());
        ASSERT_NO_FATAL_FAILURE(Open(dialog));
        fl::test::Settle();
        CModuleListCtrl& table = *dialog.ModuleList();

        Clock::time_point lastPosted;
        std::atomic<bool> allPosted{false};
        const Clock::time_point start = Clock::now();
        std::thread segment([&] {
            for (std::size_t i = 0; i < answers.size(); ++i) {
                while (Clock::now() < start + kApart * static_cast<long>(i)) {
                }
                control_.postAnswer(&answers[i]);
            }
            lastPosted = Clock::now();
            allPosted.store(true);
        });
        // Polled often, so the end is seen within a millisecond.
        QElapsedTimer waited;
        waited.start();
        int rowsAtArrival = -1;
        while (table.RowCount() < kMany && waited.elapsed() < 60'000) {
            if (rowsAtArrival < 0 && allPosted.load()) rowsAtArrival = table.RowCount();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        const Clock::time_point listed = Clock::now();
        segment.join();
        ASSERT_EQ(table.RowCount(), kMany) << "the rows listed within 60 s";
        EXPECT_TRUE(RowsSortedByIp(table));
        const double arrival = std::chrono::duration<double>(lastPosted - start).count();
        const double listing = std::chrono::duration<double>(listed - start).count();
        arrivals.push_back(arrival);
        listings.push_back(listing);
        ratios.push_back(listing / arrival);
        listedAtArrival.push_back(rowsAtArrival);
        dialog.close();
    }
    std::printf("\n%-5s %16s %16s %10s %18s\n", "run", "arrival 60k (s)", "listed 60k (s)", "ratio",
                "rows at arrival");
    for (std::size_t i = 0; i < ratios.size(); ++i) {
        std::printf("%-5zu %16.3f %16.3f %10.3f %18d\n", i + 1, arrivals[i], listings[i], ratios[i],
                    listedAtArrival[i]);
    }
    const double medianRatio = bench::Median(ratios);
    std::printf("%-5s %16.3f %16.3f %10.3f\n", "med", bench::Median(arrivals),
                bench::Median(listings), medianRatio);
    EXPECT_LE(medianRatio, 1.1);
}

// The module table alone, sorted by IP address: 60,000 answers added one by
// one in shuffled order and in address order, CPU time of this thread. A
// sorted insert that moves the rows behind it makes the shuffled order cost
// more, and more so the longer the table; the goal is at most 0.5 us more per
// module than in order (the binary search's reads out of cache stay).
TEST(ModuleTableGrowth, SixtyThousandShuffledCostAboutAsMuchAsInOrder) {
    constexpr int kMany = 60'000;
    const auto byteOrder = [](std::string_view a, std::string_view b) { return a.compare(b); };
    const std::vector<ScanResponse> ordered = ManyAnswers(kMany, false);
    const std::vector<ScanResponse> shuffled = ManyAnswers(kMany, true);
    const auto timed = [&](const std::vector<ScanResponse>& answers) {
        fl::ModuleTable table(byteOrder);
        const double start = ThreadCpuSeconds();
        for (const ScanResponse& answer : answers) table.AddModuleAnswer(answer);
        const double seconds = ThreadCpuSeconds() - start;
        EXPECT_EQ(table.RowCount(), static_cast<std::size_t>(kMany));
        EXPECT_EQ(table.RowText(0, fl::kColumnIp), "10.0.0.0");
        EXPECT_EQ(table.RowText(kMany - 1, fl::kColumnIp), "10.0.234.95");
        return seconds;
    };
    std::vector<double> inOrder;
    std::vector<double> outOfOrder;
    for (int run = 0; run < kRuns; ++run) {
        inOrder.push_back(timed(ordered));
        outOfOrder.push_back(timed(shuffled));
    }
    std::printf("\n%-5s %18s %18s\n", "run", "in order (ms CPU)", "shuffled (ms CPU)");
    for (std::size_t i = 0; i < inOrder.size(); ++i) {
        std::printf("%-5zu %18.1f %18.1f\n", i + 1, inOrder[i] * 1e3, outOfOrder[i] * 1e3);
    }
    const double medianInOrder = bench::Median(inOrder);
    const double medianShuffled = bench::Median(outOfOrder);
    const double extraPerModule = (medianShuffled - medianInOrder) / kMany;
    std::printf("%-5s %18.1f %18.1f  (ratio %.2f, %.2f us more per module)\n", "med",
                medianInOrder * 1e3, medianShuffled * 1e3, medianShuffled / medianInOrder,
                extraPerModule * 1e6);
    EXPECT_LE(extraPerModule, 0.5e-6);
}

}  // namespace
