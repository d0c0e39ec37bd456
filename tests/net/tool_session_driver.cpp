// One whole session of the tool, driven as a user would, for running the
// real window code under valgrind: open (first scan), Scan, configure a
// module's address, Settings OK, Exit. The library is found beside this
// program as the tool finds it. Exits 0 when every step saw what it should,
// else 1 with the failed step on standard error.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <string>

#include "core/module_cells.h"
#include "event_loop_wait.h"
#include "modal_answerer.h"
#include "runtime_folder.h"
#include "ui/configure_dialog.h"
#include "ui/main_dialog.h"
#include "ui/message_box.h"
#include "ui/module_list_ctrl.h"
#include "ui/settings_dialog.h"

namespace {

using fl::CConfigureDialog;
using fl::CMainDialog;
using fl::CModuleListCtrl;
using fl::CSettings;

using fl::test::WaitUntil;

// Generous: under valgrind everything runs some fifty times slower.
constexpr int kStepLimitMs = 60000;

int RowWithIp(const CModuleListCtrl& table, const std::string& ip) {
    for (int row = 0; row < table.RowCount(); ++row) {
        if (table.RowText(row, fl::kColumnIp) == ip) return row;
    }
    return -1;
}

bool Session(CMainDialog& window, int modules, const std::string& oldIp, const std::string& newIp) {
    CModuleListCtrl& table = *window.ModuleList();
    auto fail = [](const char* step) {
        std::fprintf(stderr, "session step failed: %s\n", step);
        return false;
    };
    if (!WaitUntil([&] { return table.RowCount() == modules; }, kStepLimitMs)) {
        return fail("first scan");
    }
    QTest::mouseClick(window.findChild<QPushButton*>("scanButton"), Qt::LeftButton);
    if (!WaitUntil([&] { return table.RowCount() == modules; }, kStepLimitMs)) {
        return fail("scan");
    }

    const int row = RowWithIp(table, oldIp);
    if (row < 0) return fail("row of the module to configure");
    bool configured = false;
    fl::test::ModalAnswerer answer;
    answer.Next<CConfigureDialog>([&](CConfigureDialog& dialog) {
        auto* field = dialog.findChild<QLineEdit*>("ipAddressField");
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, QString::fromStdString(newIp));
        QTest::mouseClick(dialog.findChild<QPushButton*>("setButton"), Qt::LeftButton);
        configured = true;
    });
    const QPoint point = table.visualRect(table.model()->index(row, fl::kColumnMac)).center();
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, point);
    QTest::mouseRelease(table.viewport(), Qt::LeftButton, {}, point);
    if (!configured) return fail("configure dialog");
    // The module's reply empties the table and scans again.
    if (!WaitUntil([&] { return table.RowCount() == modules && RowWithIp(table, newIp) >= 0; },
                   kStepLimitMs)) {
        return fail("module back with its new address");
    }

    bool confirmed = false;
    answer.Next<CSettings>([&](CSettings& settings) {
        QTest::mouseClick(settings.findChild<QPushButton*>("okButton"), Qt::LeftButton);
        confirmed = true;
    });
    QTest::mouseClick(window.findChild<QPushButton*>("settingsButton"), Qt::LeftButton);
    if (!confirmed) return fail("settings dialog");
    if (!WaitUntil([&] { return table.RowCount() == modules; }, kStepLimitMs)) {
        return fail("scan after settings");
    }
    QTest::mouseClick(window.findChild<QPushButton*>("exitButton"), Qt::LeftButton);
    return true;
}

}  // namespace

// Arguments: the number of modules, the address of one of them and the address to give it.
int main(int argc, char** argv) {
    const fl::test::RuntimeFolder runtime;
    QApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s MODULES OLD_IP NEW_IP\n", argv[0]);
        return 2;
    }
    int shown = 0;
    fl::ToolOptions options;
    options.answerMessage = [&](const fl::ShownMessage& message) {
        std::fprintf(stderr, "message box: %s\n", message.text.c_str());
        ++shown;
    };
    bool passed = false;
    {
        fl::LibraryBinding library;
        CMainDialog window(library, options);
        QTimer::singleShot(0, [&] {
            passed = Session(window, std::atoi(argv[1]), argv[2], argv[3]);
            if (!passed) window.close();
        });
        const int result = window.exec();
        if (result != CMainDialog::kOk) std::fprintf(stderr, "window ended with %d\n", result);
        passed = passed && result == CMainDialog::kOk;
    }
    return passed && shown == 0 ? 0 : 1;
}
