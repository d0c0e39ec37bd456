// The tool's main window (offscreen) as the measured side of the load
// benchmark: it opens as a user starts it, then "Scan" is clicked repeat
// times; for each scan it prints the rows listed and the time from the click
// until the last row came. The library is found beside this program as the
// tool finds it. Message boxes are answered and printed. drops: datagrams the
// kernel dropped for a full receive buffer in this network namespace meanwhile.
//
//   tool_scan_probe MODULES REPEAT
//
//   message TEXT
//   open rows=N ms=T        the scan the window sends as it opens (from exec)
//   scan rows=N ms=T drops=D        one line per click
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/library_binding.h"
#include "process_probes.h"
#include "runtime_folder.h"
#include "ui/main_dialog.h"
#include "ui/message_box.h"
#include "ui/module_list_ctrl.h"

namespace {

using fl::CMainDialog;
using fl::CModuleListCtrl;

// A scan is over when its last module is listed, or no row came for this long.
constexpr qint64 kQuietMs = 500;
constexpr qint64 kLimitMs = 60000;

// Runs the event loop until the table holds modules rows or stopped growing;
// gives the rows and the time from clock's start to the last new row.
std::pair<int, qint64> WaitForList(const CModuleListCtrl& table, int modules,
                                   const QElapsedTimer& clock) {
    int rows = table.RowCount();
    qint64 last_row_ms = rows > 0 ? clock.elapsed() : 0;
    qint64 changed_ms = clock.elapsed();
    while (rows < modules && clock.elapsed() - changed_ms < kQuietMs &&
           clock.elapsed() < kLimitMs) {
        QTest::qWait(2);
        const int now = table.RowCount();
        if (now != rows) {
            rows = now;
            changed_ms = clock.elapsed();
            last_row_ms = changed_ms;
        }
    }
    return {rows, last_row_ms};
}

}  // namespace

int main(int argc, char** argv) {
    const fl::test::RuntimeFolder runtime;
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s MODULES REPEAT\n", argv[0]);
        return 2;
    }
    const int modules = std::atoi(argv[1]);
    const int repeat = std::atoi(argv[2]);
    fl::ToolOptions options;
    options.answerMessage = [](const fl::ShownMessage& message) {
        std::printf("message %s\n", message.text.c_str());
        std::fflush(stdout);
    };
    int result = 0;
    {
        fl::LibraryBinding library;
        CMainDialog window(library, options);
        QElapsedTimer opened;
        opened.start();
        QTimer::singleShot(0, [&] {
            CModuleListCtrl& table = *window.ModuleList();
            const auto [open_rows, open_ms] = WaitForList(table, modules, opened);
            std::printf("open rows=%d ms=%lld\n", open_rows, static_cast<long long>(open_ms));
            std::fflush(stdout);
            auto* scan = window.findChild<QPushButton*>("scanButton");
            for (int run = 0; run < repeat && scan != nullptr; ++run) {
                // Let the last scan's stragglers go by before the next.
                QTest::qWait(static_cast<int>(kQuietMs));
                const std::uint64_t drops = fl::test::UdpReceiveBufferErrors();
                QElapsedTimer clicked;
                clicked.start();
                QTest::mouseClick(scan, Qt::LeftButton);
                const auto [rows, ms] = WaitForList(table, modules, clicked);
                std::printf(
                    "scan rows=%d ms=%lld drops=%llu\n", rows, static_cast<long long>(ms),
                    static_cast<unsigned long long>(fl::test::UdpReceiveBufferErrors() - drops));
                std::fflush(stdout);
            }
            QTest::mouseClick(window.findChild<QPushButton*>("exitButton"), Qt::LeftButton);
        });
        result = window.exec();
    }
    return result == CMainDialog::kOk ? 0 : 1;
}
