// How fast the main window lists a large segment: 10,000 scan answers, each
// announced by the library's thread and handed to the window as a posted
// event, into a shown window over the scripted stand-in library. Measures the
// time until every row stands in the table in sorted order, and the memory a
// row costs. The goal is under 0.2 s for the 10,000 rows. Then how fast the
// window's filter keeps a few of them.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/module_cells.h"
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

}  // namespace
