// The module actions in the real main window over the scripted stand-in
// library: double-click and the right-click menu, what reaches the library.
#include "ui/module_actions.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "configure_dialog_steps.h"
#include "core/answer_contradiction.h"
#include "core/module_export.h"
#include "core/strings.h"
#include "crypto/md5.h"
#include "modal_answerer.h"
#include "platform/library_binding.h"
#include "protocol/protocol.h"
#include "scan_response_builder.h"
#include "settings/change_journal.h"
#include "settings/settings_path.h"
#include "standin_window_test.h"
#include "table_clicks.h"
#include "ui/change_warning_dialog.h"
#include "ui/configure_dialog.h"
#include "ui/history_dialog.h"
#include "ui/ip_address_edit.h"
#include "ui/main_dialog.h"
#include "ui/message_box.h"
#include "ui/module_list_ctrl.h"

namespace {

using fl::CChangeWarningDialog;
using fl::CConfigureDialog;
using fl::CMainDialog;
using fl::CModuleListCtrl;
using fl::test::CellCenter;
using fl::test::DoubleClick;
using fl::test::Ipv4;
using fl::test::PressSet;
using fl::test::RightClick;
using fl::test::SelectRows;
using fl::test::SetWithAddress;
using fl::test::SetWithHostname;
using fl::test::TypeNewPassword;
using fl::test::TypePassword;

// dns1, dns2 and the seed not reported.
ScanResponse Module(std::uint8_t lastMacByte, std::uint32_t ip) {
    return fl::test::ConfigurableModule(lastMacByte, ip).Build();
}

// The process's time zone set to a POSIX rule for a scope, then restored.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* rule) {
        // The old value is copied into a string before setenv runs, because the pointer getenv
        // returns may no longer be valid once the variable is overwritten.
        if (const char* before = std::getenv("TZ")) before_ = before;
        setenv("TZ", rule, 1);
        // The C library keeps its own parsed copy of the zone, so tzset makes it read the new rule
        // now instead of at some later time call.
        tzset();
    }
    // Puts back exactly one of two states: the former rule, or no TZ variable at all. The closing
    // tzset applies that to the C library, so later tests in the same process see the zone they
    // started with.
    ~ScopedTimeZone() {
        if (before_) {
            setenv("TZ", before_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    // A copy would restore the zone a second time, possibly in the middle of another scope, so
    // copying is ruled out.
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  private:
    // Has no value when TZ was not set before, which is different from TZ being set to some text;
    // the destructor picks between setenv and unsetenv by it.
    std::optional<std::string> before_;
};

// Receives the URLs the tool hands to the browser.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    std::vector<QUrl> urls;
  public slots:
    // QDesktopServices calls this by its name through the meta-object system, so it must stay a
    // slot named Open that takes a QUrl, and the class needs Q_OBJECT and the moc include at the
    // end of the file.
    void Open(const QUrl& url) { urls.push_back(url); }
};

// Opens the real window with three modules already listed and a clean call record. Tests then act
// through mouse and keys on the table, answer the modal windows through the answerer, and read
// what reached the library through control_.
class ModuleActionsTest : public fl::test::StandinWindowTest {
  protected:
    void SetUp() override {
        StandinWindowTest::SetUp();
        // Standing answers for both window types are in place before the window exists. A test
        // overrides them with Always, which replaces the standing answer, or with Next, which is
        // used once and then gives way to it again.
        answer.Cancel<CConfigureDialog>();
        answer.Cancel<QMenu>();
        // Scripted before the first scan. In display order once sorted by IP: .10, .20, .30
        control_.addModule(&modules[0]);
        control_.addModule(&modules[1]);
        control_.addModule(&modules[2]);
        // A fatal assertion inside OpenWindow returns from that helper only. The wrapper turns it
        // into a return from SetUp as well, so the next line does not use a window that was not
        // made.
        ASSERT_NO_FATAL_FAILURE(window = OpenWindow());
        table = window->ModuleList();
        ASSERT_TRUE(control_.waitDelivered(2000));
        // The answers having been delivered does not mean the rows are there yet: qWaitFor keeps
        // the event loop running until the table has taken all three.
        ASSERT_TRUE(QTest::qWaitFor([&] { return table->RowCount() == 3; }));
        // From here the call counts start at zero, so a check such as one VEMO_SendWink counts
        // what the test itself caused. A test that wants another row pushes it with postAnswer,
        // and one that wants scans answered adds the module again.
        control_.reset();  // forget the start-up calls; modules answer no more scans
    }
    void TearDown() override {
        // The window is destroyed before the base class takes down what it runs on. Left to the
        // unique_ptr's own destructor, it would outlive the base TearDown, since members are
        // destroyed after TearDown has run.
        window.reset();
        StandinWindowTest::TearDown();
    }

    // The array order is not the row order. Sorted by IP, row 0 is modules[2] (.10, MAC ending
    // 77), row 1 is modules[0] (.20, ending 5E) and row 2 is modules[1] (.30, ending 01). Tests
    // compare MACs to tell the two orders apart.
    const ScanResponse modules[3] = {Module(0x5E, Ipv4(192, 168, 0, 20)),
                                     Module(0x01, Ipv4(192, 168, 0, 30)),
                                     Module(0x77, Ipv4(192, 168, 0, 10))};
    std::unique_ptr<CMainDialog> window;
    // Borrowed from the window, which owns it; the pointer is not valid after window.reset().
    CModuleListCtrl* table = nullptr;
    fl::test::ModalAnswerer answer;  // cancels what a test does not answer itself
};

TEST_F(ModuleActionsTest, DoubleClickOnAnyCellOfARowConfiguresThatRowsModule) {
    const int row = table->RowShowingMac("02-1A-2B-3C-4D-5E");
    // A MAC that is not listed gives a negative row, so this stops the test before a cell position
    // is computed from it.
    ASSERT_GE(row, 0);
    DoubleClick(*table, CellCenter(*table, row, fl::kColumnMac));
    // The first dialog has to be counted before the second double-click is sent; otherwise the two
    // clicks could run into each other and the count of 2 below would say nothing about the second
    // cell.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.Seen<CConfigureDialog>() == 1; }));
    DoubleClick(*table, CellCenter(*table, row, fl::kColumnIp));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.Seen<CConfigureDialog>() == 2; }));
    // The title's own text, then the module's host name and address.
    EXPECT_EQ(answer.Titles<CConfigureDialog>()[0],
              QString::fromUtf8("Configure: 02-1A-2B-3C-4D-5E \u2014 line3 (192.168.0.20)"));
    // Two different columns of one row have to lead to the same module, so the titles are compared
    // with each other as well as with the text above.
    EXPECT_EQ(answer.Titles<CConfigureDialog>()[1], answer.Titles<CConfigureDialog>()[0]);
    // Cancelled: nothing sent, nothing pending.
    EXPECT_EQ(control_.callCount("VEMO_SendConfigure"), 0u);
    // A cancelled dialog must leave no request waiting, or the table would go on expecting an
    // answer to something that was not sent.
    EXPECT_FALSE(table->RequestPending());
}

TEST_F(ModuleActionsTest, DoubleClickBelowTheRowsDoesNothing) {
    const QRect last = table->visualRect(table->model()->index(2, 0));
    // Makes sure there is empty space inside the viewport under the last row. The click lands 15
    // pixels below that row and 20 are required; without the room it would miss the table and the
    // test would pass for the wrong reason.
    ASSERT_LT(last.bottom() + 20, table->viewport()->height());
    DoubleClick(*table, QPoint(last.center().x(), last.bottom() + 15));
    // Something that must not happen can't be waited for with a condition, so the event loop gets
    // a fixed 50 ms in which a wrongly opened dialog would show up.
    QTest::qWait(50);
    EXPECT_EQ(answer.Seen<CConfigureDialog>(), 0);
    EXPECT_EQ(control_.callCount("VEMO_SendConfigure"), 0u);
}

TEST_F(ModuleActionsTest, SetSendsTheRequestBuiltFromTheRowsRecordAndMarksItPending) {
    answer.Always<CConfigureDialog>(
        [](CConfigureDialog& dialog) { SetWithHostname(dialog, "line4"); });
    DoubleClick(*table,
                CellCenter(*table, table->RowShowingMac("02-1A-2B-3C-4D-5E"), fl::kColumnType));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.Seen<CConfigureDialog>() == 1; }));
    const std::vector<ConfigureRequest> sent = Configures();
    ASSERT_EQ(sent.size(), 1u);

    // Zeroed as a whole because the comparison below goes over the bytes: the password fields, the
    // flags not set here and what follows the host name's end must all be zero in the sent request
    // too.
    ConfigureRequest expected{};
    expected.mac = modules[0].mac;
    expected.ip = Ipv4(192, 168, 0, 20);
    expected.sn = Ipv4(255, 255, 255, 0);
    expected.gw = Ipv4(192, 168, 0, 1);
    expected.dhcp = 0;
    std::strcpy(expected.hn, "line4");
    expected.dns1 = 0;
    expected.dns2 = 0;
    // Compares the complete structure, so a stray byte in a field this test does not name, such as
    // password or new_password, fails it as well.
    EXPECT_EQ(std::memcmp(&sent[0], &expected, sizeof expected), 0);
    char text[vemo::kConfigureRequestBufferSize];
    // The same request is also checked as the text that goes out. FormatConfigureRequest reports
    // failure through an empty result, which must be ruled out before the buffer is read.
    ASSERT_TRUE(vemo::FormatConfigureRequest(sent[0], text).has_value());
    EXPECT_STREQ(text,
                 "Configure: 02-1A-2B-3C-4D-5E;IP = 192.168.0.20;SN = 255.255.255.0;"
                 "GW = 192.168.0.1;DHCP = OFF;HN = line4;DNS1 = 0.0.0.0;DNS2 = 0.0.0.0;");
    // After sending, the table must recognise an answer from this MAC as the one it is waiting
    // for.
    EXPECT_TRUE(table->AnswersPendingRequest(modules[0].mac));
    EXPECT_EQ(control_.callCount("VEMO_SendModuleScan"), 0u);  // no scan of its own
}

TEST_F(ModuleActionsTest, SeededModuleGetsThePasswordResponseAndASaltedNewPassword) {
    ScanResponse seeded = Module(0x33, Ipv4(192, 168, 0, 40));
    seeded.pswd = 1;
    // The two parts of the seed's use can be told apart in the expected hash below: its first two
    // characters, Xy, salt the password, and the whole Xy7Q is appended before the outer hash.
    std::strcpy(seeded.seed, "Xy7Q");
    seeded.seed_valid = 1;
    // Arrives without a scan, as a fourth row beside the three from SetUp; the wait on the row
    // count makes sure RowShowingMac can find it.
    control_.postAnswer(&seeded);
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->RowCount() == 4; }));
    answer.Always<CConfigureDialog>([](CConfigureDialog& dialog) {
        TypePassword(dialog, "secret");
        TypeNewPassword(dialog, "newpw");
        PressSet(dialog);
    });
    DoubleClick(*table,
                CellCenter(*table, table->RowShowingMac("02-1A-2B-3C-4D-33"), fl::kColumnDhcp));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.Seen<CConfigureDialog>() == 1; }));
    const std::vector<ConfigureRequest> sent = Configures();
    ASSERT_EQ(sent.size(), 1u);
    // Md5Hex("Xy" + Md5Hex("Xysecret") + "Xy7Q"), computed with Python's hashlib.
    EXPECT_STREQ(sent[0].password, "4e90a14faf385bcd78462e15a722e931");
    EXPECT_EQ(sent[0].change_password, 1);
    const std::string value = sent[0].new_password;
    // Two characters of salt followed by the 32 hexadecimal digits of an MD5 value: 2 + 32 = 34.
    ASSERT_EQ(value.size(), 34u);
    // The salt is not fixed by the test, so the expected hash is worked out again from whatever
    // two characters were sent in front. This checks that the value belongs to newpw without
    // knowing the salt beforehand.
    EXPECT_EQ(value.substr(2), std::string(fl::Md5Hex(value.substr(0, 2) + "newpw").data()));
    EXPECT_TRUE(table->AnswersPendingRequest(seeded.mac));
}

TEST_F(ModuleActionsTest, TableClearedWhileTheDialogIsOpenStillConfiguresThatModule) {
    answer.Always<CConfigureDialog>([this](CConfigureDialog& dialog) {
        // The row is gone before Set is pressed. The request therefore has to be built from a
        // record taken when the dialog was opened; looking the row up again would find nothing.
        table->ClearModuleTable();
        PressSet(dialog);
    });
    DoubleClick(*table,
                CellCenter(*table, table->RowShowingMac("02-1A-2B-3C-4D-01"), fl::kColumnIp));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.Seen<CConfigureDialog>() == 1; }));
    const std::vector<ConfigureRequest> sent = Configures();
    ASSERT_EQ(sent.size(), 1u);
    // Both MAC and address must still be those of modules[1], and the pending mark must be set for
    // it although the table no longer lists it.
    EXPECT_TRUE(fl::SameMac(sent[0].mac, modules[1].mac));
    EXPECT_EQ(sent[0].ip, Ipv4(192, 168, 0, 30));
    EXPECT_TRUE(table->AnswersPendingRequest(modules[1].mac));
}

TEST_F(ModuleActionsTest, MenuOffersConfigurationInBoldThenWebInterfaceAndWinkThenCopyAndExport) {
    QStringList entries;
    QString defaultEntry;
    answer.Always<QMenu>([&](QMenu& menu) {
        for (QAction* action : menu.actions()) entries << action->text();
        if (menu.defaultAction() != nullptr) defaultEntry = menu.defaultAction()->text();
        // Escape closes the menu without choosing, so the counts below show that merely opening
        // the menu starts nothing.
        QTest::keyClick(&menu, Qt::Key_Escape);
    });
    RightClick(*table, CellCenter(*table, 0, fl::kColumnGw));
    // Checked with no wait in between: the menu has to be opened, answered and closed by the time
    // RightClick returns. The locals filled by the answer can be read for the same reason.
    EXPECT_EQ(answer.Seen<QMenu>(), 1);
    // The three entries first, then the module's history; separators have no text.
    EXPECT_EQ(entries,
              (QStringList{QStringLiteral("Configuration"), QStringLiteral("Open Web-Interface"),
                           QStringLiteral("Wink"), QStringLiteral("History..."),
                           QStringLiteral("Restore previous settings"), QString(),
                           QStringLiteral("Copy IP address"), QStringLiteral("Copy MAC address"),
                           QString(), QStringLiteral("Export list...")}));
    EXPECT_EQ(defaultEntry, QStringLiteral("Configuration"));
    EXPECT_EQ(answer.Seen<CConfigureDialog>(), 0);
    EXPECT_EQ(control_.callCount("VEMO_SendWink"), 0u);

    // Below the rows: no menu at all.
    const QRect last = table->visualRect(table->model()->index(2, 0));
    // The same empty spot as in the double-click test. The count must stay at 1, the menu from the
    // first click.
    RightClick(*table, QPoint(last.center().x(), last.bottom() + 15));
    QTest::qWait(30);
    EXPECT_EQ(answer.Seen<QMenu>(), 1);
}

TEST_F(ModuleActionsTest, MenuConfigurationOpensTheDialogForTheClickedRow) {
    // Takes the place of the standing cancel for menus, while the one for the dialog stays: the
    // dialog opens, its title is recorded, and it is then rejected.
    answer.Always<QMenu>([](QMenu& menu) { fl::test::ChooseMenuEntry(menu, "Configuration"); });
    RightClick(*table,
               CellCenter(*table, table->RowShowingMac("02-1A-2B-3C-4D-77"), fl::kColumnSn));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.Seen<CConfigureDialog>() == 1; }));
    // The title's own text, then the module's host name and address.
    EXPECT_EQ(answer.Titles<CConfigureDialog>()[0],
              QString::fromUtf8("Configure: 02-1A-2B-3C-4D-77 \u2014 line3 (192.168.0.10)"));
}

TEST_F(ModuleActionsTest, OpenWebInterfaceHandsHttpAndTheIpColumnToTheBrowser) {
    UrlCatcher catcher;
    // While this is registered, http addresses opened through QDesktopServices arrive in the
    // catcher's slot, so no browser is started.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "Open");
    answer.Always<QMenu>(
        [](QMenu& menu) { fl::test::ChooseMenuEntry(menu, "Open Web-Interface"); });
    RightClick(*table,
               CellCenter(*table, table->RowShowingMac("02-1A-2B-3C-4D-5E"), fl::kColumnIp));

    // A module that reported no IP address shows and opens N/A.
    ScanResponse noIp = Module(0x99, 0);
    // The flag, not the zero address, is what marks the IP as missing here; the column then shows
    // N/A, and that text is what goes into the URL.
    noIp.ip_valid = 0;
    control_.postAnswer(&noIp);
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->RowCount() == 4; }));
    const int row = table->RowShowingMac("02-1A-2B-3C-4D-99");
    ASSERT_EQ(table->RowText(row, fl::kColumnIp), "N/A");
    RightClick(*table, CellCenter(*table, row, fl::kColumnMac));
    // Unregistered before the ASSERT below, which returns from the test when it fails, so that
    // path does not leave a handler pointing at the local catcher.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));

    ASSERT_EQ(catcher.urls.size(), 2u);
    EXPECT_EQ(catcher.urls[0].toString().toStdString(), "http://192.168.0.20");
    // The URL keeps host names in lower case, as they compare in any case.
    EXPECT_EQ(catcher.urls[1], QUrl(QStringLiteral("http://N/A")));
    // N/A splits at the slash into the host N and the path /A. Only the host is put in lower case,
    // which gives n/A and not n/a.
    EXPECT_EQ(catcher.urls[1].toString().toStdString(), "http://n/A");
    EXPECT_EQ(control_.callCount("VEMO_SendWink"), 0u);
}

TEST_F(ModuleActionsTest, WinkSendsOneWinkForTheRowUnderThePointerNotTheSelectedOne) {
    // Row 0 is selected while the click goes to row 2, so an action that followed the selection
    // would wink the wrong module and fail the comparison below.
    table->selectionModel()->select(
        table->model()->index(0, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The pending state is recorded first because a wink expects no configuration answer and must
    // leave both the MAC and the flag as they were.
    const MacAddress pendingBefore = table->PendingMac();
    const bool wasPending = table->RequestPending();
    answer.Always<QMenu>([](QMenu& menu) { fl::test::ChooseMenuEntry(menu, "Wink"); });
    RightClick(*table, CellCenter(*table, 2, fl::kColumnVersion));
    const std::string clickedMac = table->RowText(2, fl::kColumnMac);

    EXPECT_EQ(control_.callCount("VEMO_SendWink"), 1u);
    MacAddress winked{};
    ASSERT_TRUE(control_.getWink(0, &winked));
    // Six bytes of two digits and five dashes make 17 characters, plus the terminating null.
    char text[18];
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", winked.bytes[0],
                  winked.bytes[1], winked.bytes[2], winked.bytes[3], winked.bytes[4],
                  winked.bytes[5]);
    EXPECT_EQ(clickedMac, text);
    // Shows that the selected row holds another MAC, so the match above can't come from both rows
    // reading the same.
    EXPECT_NE(table->RowText(0, fl::kColumnMac), text);
    EXPECT_TRUE(fl::SameMac(table->PendingMac(), pendingBefore));
    EXPECT_EQ(table->RequestPending(), wasPending);
    EXPECT_EQ(control_.callCount("VEMO_SendConfigure"), 0u);
}

// Filtered to 02-1A-2B-3C-4D-01 (192.168.0.30, the whole list's last row), its
// one row is the first shown: the actions must reach that module.
TEST_F(ModuleActionsTest, DoubleClickAndTheMenuActOnTheRowOfTheFilteredView) {
    // Typed in lower case to match the MAC's upper-case 4D-01. In the filtered view the module has
    // row 0, but in the whole list row 0 is 02-1A-2B-3C-4D-77; a row number used without mapping
    // would reach that one.
    QTest::keyClicks(window->findChild<QLineEdit*>(QStringLiteral("moduleFilter")), "4d-01");
    ASSERT_EQ(table->RowCount(), 1);
    answer.Always<CConfigureDialog>([](CConfigureDialog& dialog) { PressSet(dialog); });
    DoubleClick(*table, CellCenter(*table, 0, fl::kColumnType));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.Seen<CConfigureDialog>() == 1; }));
    // The title's own text, then the module's host name and address.
    EXPECT_EQ(answer.Titles<CConfigureDialog>()[0],
              QString::fromUtf8("Configure: 02-1A-2B-3C-4D-01 \u2014 line3 (192.168.0.30)"));
    const std::vector<ConfigureRequest> sent = Configures();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(fl::SameMac(sent[0].mac, modules[1].mac));
    EXPECT_EQ(sent[0].ip, Ipv4(192, 168, 0, 30));
    // The pending mark is checked separately from the request, since it too is set from the
    // clicked row and could name a different module.
    EXPECT_TRUE(fl::SameMac(table->PendingMac(), modules[1].mac));

    answer.Always<QMenu>([](QMenu& menu) { fl::test::ChooseMenuEntry(menu, "Wink"); });
    RightClick(*table, CellCenter(*table, 0, fl::kColumnIp));
    MacAddress winked{};
    ASSERT_TRUE(control_.getWink(0, &winked));
    EXPECT_TRUE(fl::SameMac(winked, modules[1].mac));
}

// Reads in binary mode so that line ends are compared byte for byte. A file that can't be opened
// gives an empty string, which then fails the comparison with the expected text.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(ModuleActionsTest, CtrlCAndTheMenuCopyTheTextsOfTheRowOfTheFilteredView) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A known text to start from: Ctrl+C with nothing selected must leave it there and not replace
    // it with an empty one.
    clipboard->setText(QStringLiteral("before"));
    table->setFocus();
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);  // nothing selected
    EXPECT_EQ(clipboard->text(), QStringLiteral("before"));

    QTest::keyClicks(window->findChild<QLineEdit*>(QStringLiteral("moduleFilter")), "4d-01");
    // Making the row current also selects it, which Ctrl+C needs. The focus then goes back to the
    // table, as the typing was done in the filter box.
    table->setCurrentIndex(table->model()->index(0, 0));
    table->setFocus();
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(),
              QStringLiteral("192.168.0.30\t255.255.255.0\t192.168.0.1\tOff\t1.05.3\tTYPE-A\t"
                             "02-1A-2B-3C-4D-01"));

    // Both entries are chosen from the DHCP column, so the copied text must follow the entry and
    // not the cell under the pointer. Each round replaces the menu's standing answer with its own.
    for (const auto& [entry, copied] : {std::pair{"Copy IP address", "192.168.0.30"},
                                        std::pair{"Copy MAC address", "02-1A-2B-3C-4D-01"}}) {
        // Copied: clang 14 can't capture a structured binding.
        const char* const menu_entry = entry;
        answer.Always<QMenu>(
            [menu_entry](QMenu& menu) { fl::test::ChooseMenuEntry(menu, menu_entry); });
        RightClick(*table, CellCenter(*table, 0, fl::kColumnDhcp));
        EXPECT_EQ(clipboard->text(), QString::fromLatin1(copied)) << entry;
    }
    EXPECT_EQ(control_.callCount("VEMO_SendWink"), 0u);
    EXPECT_EQ(answer.Seen<CConfigureDialog>(), 0);
}

TEST_F(ModuleActionsTest, CtrlCCopiesEverySelectedRowALineEach) {
    SelectRows(*table, {0, 2});
    // Makes sure the selection really is rows 0 and 2 with a gap between them, so the copied text
    // proves that row 1 is skipped.
    ASSERT_EQ(table->SelectedRows(), (std::vector<int>{0, 2}));
    table->setFocus();
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    // Cells are separated by tabs and rows by one line feed, with none after the last row. The
    // rows follow the display order, .10 before .30.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("192.168.0.10\t255.255.255.0\t192.168.0.1\tOff\t1.05.3\tTYPE-A\t"
                             "02-1A-2B-3C-4D-77\n"
                             "192.168.0.30\t255.255.255.0\t192.168.0.1\tOff\t1.05.3\tTYPE-A\t"
                             "02-1A-2B-3C-4D-01"));
}

// Ctrl+S in the table; the window is made active first, as the offscreen
// platform leaves none active once a modal dialog closed.
void PressExportKey(CMainDialog& window, CModuleListCtrl& table) {
    window.activateWindow();
    // A failure here returns from this helper only. The calling tests check how many file dialogs
    // were seen straight afterwards, so they stop there too.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    table.setFocus();
    QTest::keyClick(&table, Qt::Key_S, Qt::ControlModifier);
}

// The window's export against vemo's listing of the same answers: vemo lists
// them with ListInExportOrder and writes them with the same formatter.
TEST_F(ModuleActionsTest, ExportWritesTheShownRowsAsVemoListsThemWhateverTheSort) {
    const std::vector<ScanResponse> answers(std::begin(modules), std::end(modules));
    // The expected files are built from the answers alone and do not touch the table, so an error
    // in the window's own row handling can't appear on both sides of the comparison.
    const std::string vemoCsv = fl::FormatModuleCsv(fl::ListInExportOrder(answers));
    const std::string vemoJson = fl::FormatModuleJson(fl::ListInExportOrder(answers));
    // Checks that the listing begins with the known column names; rfind with position 0 looks at
    // the start only. Without it, two equally broken outputs could still compare equal.
    ASSERT_EQ(vemoCsv.rfind("mac,ip,sn,gw,dhcp,version,type,hostname,", 0), 0u);

    table->SortByColumn(false, fl::kColumnMac);  // the window's order is not the file's
    const std::string csvPath = configHome_ + "/list.csv";
    // The answer is set up before the key is pressed, because the file dialog already waits for
    // one inside the key click.
    fl::test::AnswerFileDialogWith(answer, csvPath);
    PressExportKey(*window, *table);
    ASSERT_EQ(answer.Seen<QFileDialog>(), 1);
    EXPECT_EQ(FileText(csvPath), vemoCsv);

    // From the menu, JSON chosen, no ending typed: the ending is added.
    fl::test::AnswerFileDialogWith(answer, configHome_ + "/list", "JSON (*.json)");
    answer.Always<QMenu>([](QMenu& menu) { fl::test::ChooseMenuEntry(menu, "Export list..."); });
    RightClick(*table, CellCenter(*table, 1, fl::kColumnIp));
    ASSERT_EQ(answer.Seen<QFileDialog>(), 2);
    // The typed name was list, with the JSON filter chosen, so the file must be found as
    // list.json.
    EXPECT_EQ(FileText(configHome_ + "/list.json"), vemoJson);

    // Filtered: the rows kept, nothing else.
    QTest::keyClicks(window->findChild<QLineEdit*>(QStringLiteral("moduleFilter")), "0.20");
    ASSERT_EQ(table->RowCount(), 1);
    fl::test::AnswerFileDialogWith(answer, configHome_ + "/one.csv");
    PressExportKey(*window, *table);
    ASSERT_EQ(answer.Seen<QFileDialog>(), 3);
    EXPECT_EQ(FileText(configHome_ + "/one.csv"),
              fl::FormatModuleCsv(fl::ListInExportOrder({modules[0]})));
    // Three successful exports must not have raised a box, which also rules out an error that was
    // shown although the file was written.
    EXPECT_TRUE(messages.empty());
}

TEST_F(ModuleActionsTest, AnExportThatCantBeWrittenSaysSoAndACancelledOneStaysQuiet) {
    // The fixture sets no answer for file dialogs, so the cancel is asked for here.
    answer.Cancel<QFileDialog>();
    PressExportKey(*window, *table);
    EXPECT_EQ(answer.Seen<QFileDialog>(), 1);
    EXPECT_TRUE(messages.empty());

    // The parent folder does not exist, so creating the file has to fail whatever rights the test
    // runs with.
    const std::string missing = configHome_ + "/no such folder/list.csv";
    fl::test::AnswerFileDialogWith(answer, missing);
    PressExportKey(*window, *table);
    ASSERT_EQ(answer.Seen<QFileDialog>(), 2);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Error");
    // Only the beginning is compared: after the path and the colon comes the system's own reason,
    // whose wording is not fixed by this test.
    EXPECT_EQ(messages[0].text.rfind("The list could not be written: " + missing + ": ", 0), 0u)
        << messages[0].text;
    EXPECT_EQ(messages[0].icon, fl::MessageIcon::Error);
}

// A tmpfs of a few pages mounted on a folder and filled to its last byte, in
// a mount namespace of this process's own, so no other process sees it; root
// only. Unmounted at the end.
class FullFilesystem {
  public:
    explicit FullFilesystem(std::string folder) : folder_(std::move(folder)) {}
    ~FullFilesystem() {
        // A detaching unmount takes the folder out of the tree even when something still has a
        // file open there, where a plain unmount would fail as busy.
        if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
    }
    FullFilesystem(const FullFilesystem&) = delete;
    FullFilesystem& operator=(const FullFilesystem&) = delete;

    // Empty on success, else why it could not be made.
    std::string Mount() {
        // Creating a mount namespace needs privileges, so this is where an ordinary user's run
        // ends with a reason. A success is not undone: the process stays in its new namespace
        // after the tmpfs is gone.
        if (unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
        // The existing mounts are made private first; with shared propagation the tmpfs would also
        // appear outside this namespace. The calls stop at the first failure, so errno still
        // belongs to the one that failed.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mkdir(folder_.c_str(), 0700) != 0 ||
            mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0) {
            return std::string("mount: ") + std::strerror(errno);
        }
        // Set after the last step has succeeded, so the destructor does not try to unmount a
        // folder that was not mounted.
        mounted_ = true;
        return {};
    }

    // Writes a file of text, then fills what space is left; false when that
    // did not end with a full disk.
    bool FillAfter(const std::string& name, const std::string& text) {
        // The stream is a temporary and is closed at the end of this statement, so the text is in
        // the file before the filler takes the remaining space.
        std::ofstream(folder_ + "/" + name, std::ios::binary) << text;
        const int fd = open((folder_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        const std::string block(512, 'x');
        ssize_t written = 0;
        // Each write may store fewer bytes than asked for; the loop goes on as long as something
        // was stored and ends at zero or an error.
        while ((written = write(fd, block.data(), block.size())) > 0) {
        }
        // A refused block of 512 bytes could still leave room for less, so one single byte is
        // tried as well. Both attempts must fail with ENOSPC. This is worked out before close,
        // which may change errno.
        const bool full =
            written < 0 && errno == ENOSPC && write(fd, "x", 1) < 0 && errno == ENOSPC;
        close(fd);
        return full;
    }

    [[nodiscard]] std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        // A directory is listed in no particular order; sorting lets tests compare the names with
        // a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    std::string folder_;
    bool mounted_ = false;
};

// Ctrl+S onto a file of a full disk, "Yes" to replace it: the old file stays
// as it was, no temporary file is left, and the box says why.
TEST_F(ModuleActionsTest, AnExportOntoAFullDiskKeepsTheOldFileAndSaysSo) {
    const std::string folder = configHome_ + "/full";
    FullFilesystem disk(folder);
    const std::string trouble = disk.Mount();
    // Where the mount is not permitted the test is skipped with the reason, since without a full
    // disk there is nothing to check.
    if (!trouble.empty()) GTEST_SKIP() << "no tmpfs of our own (" << trouble << ")";
    const std::string old = "mac,ip\nthe list exported before\n";
    ASSERT_TRUE(disk.FillAfter("list.csv", old));
    const std::string path = folder + "/list.csv";

    // The name typed into the dialog's own box, as a person does. The dialog
    // asks whether to replace the file inside accept(), so that question is
    // answered by a timer of this answer's own (the answerer's is busy in
    // this answer until accept() returns), given up after its deadline.
    QString question;
    answer.Always<QFileDialog>([path, &question](QFileDialog& dialog) {
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // Inside the lambda a failed ASSERT leaves the lambda and not the test, so the dialog
        // stays open and the answerer has to deal with it.
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(path));
        // The timer lives on this answer's stack. It fires in the event loop that the replace
        // question runs inside accept(), and it is gone with its connection when the answer
        // returns.
        QTimer replace;
        QElapsedTimer waited;
        waited.start();
        QObject::connect(&replace, &QTimer::timeout, [&] {
            QWidget* shown = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(shown)) {
                // Stopped before the click, so a further tick can't find the same box again while
                // it is closing.
                replace.stop();
                question = box->text();
                box->button(QMessageBox::Yes)->click();
            } else if (waited.elapsed() > 10'000) {
                replace.stop();
                ADD_FAILURE() << "no question whether to replace the file within 10 s";
                // Closes whatever unexpected window is holding accept() up, but not the file
                // dialog itself, so the answer can return and the test fails instead of hanging.
                if (shown != nullptr && shown != &dialog) shown->close();
            }
        });
        replace.start(5);
        // QFileDialog declares accept() protected, while it is public in QDialog. The call through
        // the base is virtual and still runs the file dialog's own version, including its question
        // about replacing.
        static_cast<QDialog&>(dialog).accept();
    });
    PressExportKey(*window, *table);
    ASSERT_EQ(answer.Seen<QFileDialog>(), 1);
    EXPECT_TRUE(question.contains(QStringLiteral("replace"))) << question.toStdString();

    EXPECT_EQ(FileText(path), old);
    // The list must match exactly, so a temporary file left behind under any name would show up as
    // an extra entry.
    EXPECT_EQ(disk.Names(), (std::vector<std::string>{"filler", "list.csv"}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Error");
    // Here the whole text is compared, as the cause is known: the reason has to be the one for a
    // full disk and not, say, a failed rename.
    EXPECT_EQ(messages[0].text,
              "The list could not be written: " + path + ": " + std::strerror(ENOSPC))
        << messages[0].text;
    EXPECT_EQ(messages[0].icon, fl::MessageIcon::Error);
}

TEST_F(ModuleActionsTest, MenuActsOnTheClickedModuleEvenWhenTheTableChangesMeanwhile) {
    // A new answer sorts in above the clicked row while the menu is open.
    const ScanResponse early = Module(0x42, Ipv4(10, 0, 0, 1));
    answer.Always<QMenu>([&](QMenu& menu) {
        control_.postAnswer(&early);
        // Waits inside the open menu, so the new row is certain to be in place before the entry is
        // chosen.
        ASSERT_TRUE(QTest::qWaitFor([&] { return table->RowCount() == 4; }));
        fl::test::ChooseMenuEntry(menu, "Wink");
    });
    const int row = table->RowShowingMac("02-1A-2B-3C-4D-5E");
    RightClick(*table, CellCenter(*table, row, fl::kColumnIp));
    MacAddress winked{};
    ASSERT_TRUE(control_.getWink(0, &winked));
    EXPECT_TRUE(fl::SameMac(winked, modules[0].mac));

    // The table emptied while the menu is open: nothing is done.
    answer.Always<QMenu>([this](QMenu& menu) {
        table->ClearModuleTable();
        fl::test::ChooseMenuEntry(menu, "Wink");
    });
    RightClick(*table, CellCenter(*table, 0, fl::kColumnIp));
    // The count is still the 1 from the first half: with its module gone from the table, the
    // second choice must not send a wink.
    EXPECT_EQ(control_.callCount("VEMO_SendWink"), 1u);
}

// The warning opens inside an answer of the fixture's answerer, whose timer
// does not fire again until that answer returns: a second answerer takes it.
using fl::test::ModalAnswerer;

// The button is found by its object name, so the tests do not depend on the wording of its label.
void Press(CChangeWarningDialog& question, const char* button) {
    QTest::mouseClick(question.findChild<QPushButton*>(QString::fromLatin1(button)),
                      Qt::LeftButton);
}

TEST_F(ModuleActionsTest, AnAddressAnotherRowHoldsWarnsBackKeepsTheDialogSetAnywaySends) {
    // It is local to the test, so its recorded titles and counts cover the warnings raised here
    // and nothing from the fixture.
    ModalAnswerer ask;
    QString warning;
    bool openAfterBack = false;
    ask.Next<CChangeWarningDialog>([&](CChangeWarningDialog& question) {
        warning = question.WarningText();
        Press(question, "backButton");
    });
    answer.Next<CConfigureDialog>([&](CConfigureDialog& dialog) {
        // 192.168.0.30 is the address of 02-1A-2B-3C-4D-01.
        SetWithAddress(dialog, Ipv4(192, 168, 0, 30));
        // SetWithAddress returns once the warning has been answered with Back. The dialog must
        // still be showing then, with nothing sent, so the user can correct the address.
        openAfterBack = dialog.isVisible();
        EXPECT_EQ(control_.callCount("VEMO_SendConfigure"), 0u);
        // The second answer is queued after the first has been used up. Pressing Set again with
        // the same address must raise the warning again, and this time it is overridden.
        ask.Next<CChangeWarningDialog>(
            [](CChangeWarningDialog& question) { Press(question, "setAnywayButton"); });
        PressSet(dialog);
    });
    DoubleClick(*table,
                CellCenter(*table, table->RowShowingMac("02-1A-2B-3C-4D-5E"), fl::kColumnIp));
    // Two warnings, one for each press of Set; the first choice must not be remembered as consent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ask.Seen<CChangeWarningDialog>() == 2; }));
    EXPECT_TRUE(openAfterBack);
    EXPECT_TRUE(warning.contains(
        QStringLiteral("192.168.0.30 is already held by the listed module 02-1A-2B-3C-4D-01")))
        << warning.toStdString();
    // The program's name, then the module the change is for, as it answered.
    EXPECT_EQ(ask.Titles<CChangeWarningDialog>()[0],
              QString::fromLatin1(fl::text::kProgramName) +
                  QString::fromUtf8(" \u2014 line3 (192.168.0.20)"));
    const std::vector<ConfigureRequest> sent = Configures();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ip, Ipv4(192, 168, 0, 30));
    // The request overrides an address held by modules[1], but the table must wait for the answer
    // of the module being changed, modules[0].
    EXPECT_TRUE(fl::SameMac(table->PendingMac(), modules[0].mac));
    // The new address was also looked for on the network, each time Set was pressed.
    EXPECT_EQ(probed, (std::vector<std::uint32_t>{Ipv4(192, 168, 0, 30), Ipv4(192, 168, 0, 30)}));
}

TEST_F(ModuleActionsTest, AnAddressAHostAnswersAtWarnsAndAFreeOneDoesNot) {
    ModalAnswerer ask;
    // Scripts the probe: this address is reported as in use although no listed module has it, so
    // the warning can't come from the table.
    heldAddresses = {Ipv4(192, 168, 0, 99)};
    QString warning;
    ask.Next<CChangeWarningDialog>([&](CChangeWarningDialog& question) {
        warning = question.WarningText();
        Press(question, "backButton");
    });
    answer.Next<CConfigureDialog>([&](CConfigureDialog& dialog) {
        SetWithAddress(dialog, Ipv4(192, 168, 0, 99));
        // Back: still open, so this answer can go on with a free address.
        SetWithAddress(dialog, Ipv4(192, 168, 0, 98));
    });
    DoubleClick(*table,
                CellCenter(*table, table->RowShowingMac("02-1A-2B-3C-4D-5E"), fl::kColumnIp));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.Seen<CConfigureDialog>() == 1; }));
    // One warning for two presses of Set: .99 raises it and .98 passes. A warning about the free
    // address would make this 2.
    EXPECT_EQ(ask.Seen<CChangeWarningDialog>(), 1);
    EXPECT_TRUE(
        warning.contains(QStringLiteral("192.168.0.99 answers on the network (found by ping)")))
        << warning.toStdString();
    const std::vector<ConfigureRequest> sent = Configures();
    ASSERT_EQ(sent.size(), 1u);
    // Only the second address may be sent; the one abandoned with Back must leave no request
    // behind.
    EXPECT_EQ(sent[0].ip, Ipv4(192, 168, 0, 98));
}

TEST_F(ModuleActionsTest, APlainPasswordToAMacThatAnsweredWithASeedBeforeWarns) {
    ScanResponse seeded = Module(0x33, Ipv4(192, 168, 0, 40));
    seeded.pswd = 1;
    std::strcpy(seeded.seed, "Xy7Q");
    seeded.seed_valid = 1;
    control_.postAnswer(&seeded);
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->RowCount() == 4; }));
    // A later scan: the same MAC answers first, now without a seed.
    table->ClearModuleTable();
    ScanResponse impostor = seeded;
    // The record keeps the MAC and the password flag, so the dialog still takes a password, but
    // its seed no longer counts. The table was cleared before, so what the window knows about the
    // earlier seed must be kept outside the rows.
    impostor.seed_valid = 0;
    control_.postAnswer(&impostor);
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->RowCount() == 1; }));

    ModalAnswerer ask;
    QString warning;
    ask.Next<CChangeWarningDialog>([&](CChangeWarningDialog& question) {
        warning = question.WarningText();
        Press(question, "backButton");
    });
    answer.Next<CConfigureDialog>([](CConfigureDialog& dialog) {
        TypePassword(dialog, "secret");
        PressSet(dialog);
        // Back leaves the dialog open, so the answer has to end it itself; otherwise it would stay
        // until the answerer's limit and fail the test.
        dialog.reject();
    });
    DoubleClick(*table, CellCenter(*table, 0, fl::kColumnIp));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.Seen<CConfigureDialog>() == 1; }));
    EXPECT_EQ(ask.Seen<CChangeWarningDialog>(), 1);
    EXPECT_TRUE(warning.contains(QStringLiteral(
        "the password would travel in plain text, but 02-1A-2B-3C-4D-33 answered with a seed")))
        << warning.toStdString();
    EXPECT_EQ(control_.callCount("VEMO_SendConfigure"), 0u);
}

TEST_F(ModuleActionsTest, EveryRequestSentStandsInTheJournalWithItsOutcome) {
    answer.Always<CConfigureDialog>(
        [](CConfigureDialog& dialog) { SetWithHostname(dialog, "line9"); });
    DoubleClick(*table,
                CellCenter(*table, table->RowShowingMac("02-1A-2B-3C-4D-5E"), fl::kColumnIp));
    ASSERT_EQ(Configures().size(), 1u);
    EXPECT_TRUE(JournalEntries().empty());  // written once the outcome is known
    // Another module's answer is not this request's outcome.
    control_.postEvent(VEMO_EVENT_INVALID_PASSWORD, &modules[1].mac);
    // Posted after the other module's answer. If that one had been taken as the outcome, the first
    // entry would not be the one for modules[0] checked below.
    control_.postEvent(VEMO_EVENT_INVALID_PASSWORD, &modules[0].mac);
    ASSERT_TRUE(QTest::qWaitFor([&] { return JournalEntries().size() == 1; }));
    fl::JournalEntry entry = JournalEntries()[0];
    EXPECT_TRUE(fl::SameMac(entry.mac, modules[0].mac));
    EXPECT_EQ(entry.outcome, "Invalid Password");
    // Three values show that the entry keeps both sides of the change: the name before, the name
    // sent, and the address the module had.
    EXPECT_EQ(entry.before.hostname, "line3");
    EXPECT_EQ(entry.sent.hostname, "line9");
    EXPECT_EQ(entry.before.ip, Ipv4(192, 168, 0, 20));

    // No answer within the wait.
    table->SetAnswerWait(std::chrono::milliseconds(50));
    DoubleClick(*table,
                CellCenter(*table, table->RowShowingMac("02-1A-2B-3C-4D-01"), fl::kColumnIp));
    // Nothing is posted for this module, so the second entry can come only from the 50 ms running
    // out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return JournalEntries().size() == 2; }));
    // New entries are added at the end, so index 1 is the later request.
    entry = JournalEntries()[1];
    EXPECT_TRUE(fl::SameMac(entry.mac, modules[1].mac));
    EXPECT_EQ(entry.outcome, fl::kOutcomeNoAnswer);
    // The answer coming late changes nothing written.
    control_.postEvent(VEMO_EVENT_RECONFIGURED, &modules[1].mac);
    // Leaves time for the late answer to be handled; the count afterwards would be 3 if it had
    // been written as a new entry.
    QTest::qWait(50);
    EXPECT_EQ(JournalEntries().size(), 2u);
}

TEST_F(ModuleActionsTest, AJournalThatCantBeWrittenIsReportedAndTheChangeIsSentAllTheSame) {
    const std::string blocked = configHome_ + "/blocked";
    // A regular file stands where the folder is needed, so nothing can be created beneath it, even
    // when the test runs as root and permissions would not stop it.
    std::ofstream(blocked) << "a file where the folder should be";
    // Changed after the window was opened, so this also relies on the journal's path being worked
    // out when the entry is written.
    ASSERT_EQ(setenv("XDG_STATE_HOME", blocked.c_str(), 1), 0);
    answer.Always<CConfigureDialog>([](CConfigureDialog& dialog) { PressSet(dialog); });
    DoubleClick(*table,
                CellCenter(*table, table->RowShowingMac("02-1A-2B-3C-4D-5E"), fl::kColumnIp));
    // The request has gone out before any outcome exists to be written, so a journal failure can't
    // hold it back.
    EXPECT_EQ(Configures().size(), 1u);
    control_.postEvent(VEMO_EVENT_RECONFIGURED, &modules[0].mac);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }));
    EXPECT_EQ(messages[0].caption, fl::text::kCaptionWarning.english);
    EXPECT_EQ(messages[0].text.rfind(fl::text::kJournalNotWritten.english, 0), 0u)
        << messages[0].text;
    // The box must name the path that failed; the text in front of it is fixed, and the path is
    // what tells the user where to look.
    EXPECT_NE(messages[0].text.find(blocked), std::string::npos) << messages[0].text;
}

// A forged "Invalid Password" ends the request before the module's own
// "Reconfigured": the one box is the first answer's, the later answer is
// journalled beside it (the first line kept), and the window scans again, so
// the table shows what the module holds. Told once a request.
TEST_F(ModuleActionsTest, AnAnswerContradictingTheOutcomeIsJournalledAndTheWindowScansAgain) {
    answer.Always<CConfigureDialog>([](CConfigureDialog& dialog) { PressSet(dialog); });
    DoubleClick(*table,
                CellCenter(*table, table->RowShowingMac("02-1A-2B-3C-4D-5E"), fl::kColumnIp));
    ASSERT_EQ(Configures().size(), 1u);
    control_.addModule(&modules[0]);  // answers the scans from now on
    // Taken as a base so that the scan checks below count from here: unchanged after the first
    // answer, one more after the contradicting one.
    const std::uint32_t scans = control_.callCount("VEMO_SendModuleScan");

    control_.postEvent(VEMO_EVENT_INVALID_PASSWORD, &modules[0].mac);
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.size() == 1; }, 5000))
        << "the box of the first answer";
    EXPECT_EQ(messages[0].text, fl::text::kInvalidPassword.english);
    EXPECT_FALSE(table->RequestPending());
    // A refusal by itself starts no scan; only the contradiction that follows may.
    EXPECT_EQ(control_.callCount("VEMO_SendModuleScan"), scans);

    control_.postEvent(VEMO_EVENT_RECONFIGURED, &modules[0].mac);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return control_.callCount("VEMO_SendModuleScan") == scans + 1; }, 5000))
        << "a scan after the contradicting answer";
    // Down from three rows to one: the new scan replaces the old list, and modules[0] is the one
    // module set to answer it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->RowCount() == 1; }, 5000))
        << "the module listed by the new scan";
    EXPECT_GE(table->RowShowingMac("02-1A-2B-3C-4D-5E"), 0);
    const auto* notice = window->findChild<QLabel*>(QStringLiteral("noticeLine"));
    ASSERT_NE(notice, nullptr);
    // Asks whether the line was hidden explicitly, which does not depend on the window itself
    // being visible on the screen.
    EXPECT_FALSE(notice->isHidden());
    EXPECT_EQ(notice->text().toStdString(),
              fl::ContradictionNotice(modules[0].mac, VEMO_EVENT_INVALID_PASSWORD,
                                      VEMO_EVENT_RECONFIGURED)
                  .English());

    // More answers for the same request, either way: nothing more.
    control_.postEvent(VEMO_EVENT_INVALID_PASSWORD, &modules[0].mac);
    control_.postEvent(VEMO_EVENT_RECONFIGURED, &modules[0].mac);
    ASSERT_EQ(control_.waitDelivered(5000), 1);
    // What the delivery queued for the window still has to be run; without this the checks for
    // nothing more could pass before the answers were looked at.
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(control_.callCount("VEMO_SendModuleScan"), scans + 1);

    std::string error;
    const std::optional<fl::JournalContents> journal =
        fl::ReadJournal(fl::ChangeJournalPath(), error);
    ASSERT_TRUE(journal) << error;
    // Exactly two lines: the outcome first taken and the one contradicting it. The two further
    // answers posted above must not have added any.
    ASSERT_EQ(journal->entries.size(), 2u);
    EXPECT_EQ(journal->entries[0].outcome, fl::text::kInvalidPassword.english);
    EXPECT_TRUE(journal->entries[0].contradicts.empty());
    EXPECT_EQ(journal->entries[1].outcome, fl::text::kReconfigured.english);
    EXPECT_EQ(journal->entries[1].contradicts, fl::text::kInvalidPassword.english);
    EXPECT_TRUE(fl::SameMac(journal->entries[1].mac, modules[0].mac));
    // The second line repeats the request it belongs to, so it can be understood without the line
    // before it.
    EXPECT_EQ(journal->entries[1].sent, journal->entries[0].sent);
}

TEST_F(ModuleActionsTest, ASeedRecordedInTheJournalCountsInTheChecks) {
    // Answers with a password and without a seed; an earlier run saw a seed.
    ScanResponse protectedModule = Module(0x33, Ipv4(192, 168, 0, 40));
    protectedModule.pswd = 1;
    control_.postAnswer(&protectedModule);
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->RowCount() == 4; }));
    fl::JournalEntry earlier;
    earlier.time = "2026-12-01T08:00:00Z";
    earlier.mac = protectedModule.mac;
    // The one fact this test needs from the entry; the module in the table reports no seed, so a
    // warning can only come from here.
    earlier.seedBefore = true;
    earlier.outcome = "Reconfigured";
    std::string error;
    // Appended while the window is already open, so the check has to read the journal when it is
    // needed and not once at start-up.
    ASSERT_TRUE(fl::AppendJournalEntry(fl::ChangeJournalPath(), earlier, error)) << error;
    ModalAnswerer ask;
    ask.Next<CChangeWarningDialog>(
        [](CChangeWarningDialog& question) { Press(question, "backButton"); });
    answer.Next<CConfigureDialog>([](CConfigureDialog& dialog) {
        TypePassword(dialog, "secret");
        PressSet(dialog);
        dialog.reject();
    });
    DoubleClick(*table,
                CellCenter(*table, table->RowShowingMac("02-1A-2B-3C-4D-33"), fl::kColumnIp));
    EXPECT_EQ(ask.Seen<CChangeWarningDialog>(), 1);
    EXPECT_EQ(control_.callCount("VEMO_SendConfigure"), 0u);
}

// An entry of an earlier change to the module of the last MAC byte.
fl::JournalEntry Earlier(std::uint8_t lastMacByte, const char* time, std::uint32_t ipBefore,
                         const char* hostnameBefore, const char* outcome) {
    fl::JournalEntry entry;
    entry.time = time;
    entry.mac = fl::test::ModuleMac(lastMacByte);
    entry.before.ip = ipBefore;
    entry.before.hostname = hostnameBefore;
    entry.sent.ip = Ipv4(192, 168, 0, 20);
    entry.sent.hostname = "line3";
    entry.outcome = outcome;
    return entry;
}

// Appends in the order given, so the last element counts as the newest entry. It goes through the
// program's own writer, which keeps the file in the form the reader expects.
void WriteJournal(const std::vector<fl::JournalEntry>& entries) {
    for (const fl::JournalEntry& entry : entries) {
        std::string error;
        ASSERT_TRUE(fl::AppendJournalEntry(fl::ChangeJournalPath(), entry, error)) << error;
    }
}

// The journal's texts come from a file: none of them may turn or hide what the
// history shows.
TEST_F(ModuleActionsTest, HistoryShowsTheJournalsHiddenCharactersMarked) {
    // The host name is written as two adjacent literals on purpose: a hexadecimal escape takes in
    // all the hex digits that follow, so the a of ahpla would otherwise become part of it. The
    // bracket after the other escape is no hex digit and needs no split.
    fl::JournalEntry entry = Earlier(0x5E, "2026-12-01T08:00:00Z\xE2\x81\xA7", Ipv4(192, 168, 0, 5),
                                     "\xE2\x80\xAE"
                                     "ahpla",
                                     "Reconfigured\x1B[2J");
    const fl::CHistoryDialog history(nullptr, {entry}, QString());
    ASSERT_EQ(history.RowCount(), 1);
    // One marked character stands for the three bytes of the hidden one, and the visible text
    // around it stays as it was.
    EXPECT_EQ(history.RowText(0, fl::CHistoryDialog::kColumnTime),
              QStringLiteral("2026-12-01T08:00:00Z") + QChar(0xFFFD));
    EXPECT_EQ(history.RowText(0, fl::CHistoryDialog::kColumnOutcome),
              QStringLiteral("Reconfigured") + QChar(0xFFFD) + QStringLiteral("[2J"));
    EXPECT_EQ(history.RowText(0, fl::CHistoryDialog::kColumnChanges),
              QStringLiteral("ip 192.168.0.5 -> 192.168.0.20, hostname ") + QChar(0xFFFD) +
                  QStringLiteral("ahpla -> line3"));
}

// The name a module had when it was changed, else the one it was given, else
// the one it reports now in the table; none for a module no longer listed.
TEST_F(ModuleActionsTest, HistoryNamesEachEntryByTheJournalsHostNameElseByTheListedModule) {
    fl::JournalEntry named =
        Earlier(0x5E, "2026-12-01T08:00:00Z", Ipv4(192, 168, 0, 5), "alpha", "Reconfigured");
    fl::JournalEntry renamed =
        Earlier(0x01, "2026-12-02T08:00:00Z", Ipv4(192, 168, 0, 6), "", "Reconfigured");
    // The name before is empty here, so the name given by the change is what should be shown: an
    // empty name counts as none.
    renamed.sent.hostname = "beta";
    fl::JournalEntry unnamed =
        Earlier(0x77, "2026-12-03T08:00:00Z", Ipv4(192, 168, 0, 7), "", "no answer");
    // With neither name recorded, the listed module has to supply one. It is in the table under
    // this MAC and reports line3.
    unnamed.before.hostname.reset();
    unnamed.sent.hostname.reset();
    fl::JournalEntry gone = unnamed;
    // No row has this MAC, so the last fallback fails too and the host name stays empty. That is
    // why the first expected text below ends in a space.
    gone.mac = fl::test::ModuleMac(0x99);
    gone.time = "2026-12-04T08:00:00Z";
    WriteJournal({named, renamed, unnamed, gone});
    std::vector<QString> names;
    answer.Always<QMenu>([](QMenu& menu) { fl::test::ChooseMenuEntry(menu, "History..."); });
    answer.Next<fl::CHistoryDialog>([&](fl::CHistoryDialog& history) {
        // The history opens filtered to the clicked module; clearing the box brings up the entries
        // of the other three MACs.
        history.findChild<QLineEdit*>(QStringLiteral("historyFilter"))->clear();
        for (int row = 0; row < history.RowCount(); ++row) {
            names.push_back(history.RowText(row, fl::CHistoryDialog::kColumnMac) + " " +
                            history.RowText(row, fl::CHistoryDialog::kColumnHostName));
        }
        history.accept();
    });
    RightClick(*table,
               CellCenter(*table, table->RowShowingMac("02-1A-2B-3C-4D-5E"), fl::kColumnIp));
    ASSERT_EQ(answer.Seen<fl::CHistoryDialog>(), 1);
    // Listed from the newest to the oldest, the reverse of the order they were written in.
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("02-1A-2B-3C-4D-99 "),
                                           QStringLiteral("02-1A-2B-3C-4D-77 line3"),
                                           QStringLiteral("02-1A-2B-3C-4D-01 beta"),
                                           QStringLiteral("02-1A-2B-3C-4D-5E alpha")}));
}

// In local time: an hour east of UTC here.
TEST_F(ModuleActionsTest, HistoryListsTheJournalNewestFirstFilteredByTheClickedModule) {
    // POSIX rules count the offset westwards, so CET-1 is one hour ahead of UTC: an entry of
    // 08:00:00Z is shown as 09:00:00.
    const ScopedTimeZone centralEurope("CET-1");
    WriteJournal(
        {Earlier(0x5E, "2026-12-01T08:00:00Z", Ipv4(192, 168, 0, 5), "alpha", "Reconfigured"),
         Earlier(0x01, "2026-12-02T08:00:00Z", Ipv4(192, 168, 0, 6), "beta", "Reconfigured"),
         Earlier(0x5E, "2026-12-03T08:00:00Z", Ipv4(192, 168, 0, 7), "gamma", "Invalid Password")});
    std::vector<QString> shown;
    int all = 0;
    answer.Always<QMenu>([](QMenu& menu) { fl::test::ChooseMenuEntry(menu, "History..."); });
    answer.Next<fl::CHistoryDialog>([&](fl::CHistoryDialog& history) {
        // Runs before the filter is touched, so it collects what the click itself selected: the
        // two entries of the module ending 5E, without the one ending 01.
        for (int row = 0; row < history.RowCount(); ++row) {
            shown.push_back(history.RowText(row, fl::CHistoryDialog::kColumnTime) + " " +
                            history.RowText(row, fl::CHistoryDialog::kColumnOutcome) + " " +
                            history.RowText(row, fl::CHistoryDialog::kColumnChanges));
        }
        // Time, MAC, host name and outcome whole in their columns.
        auto* list = history.findChild<QTreeWidget*>(QStringLiteral("historyList"));
        ASSERT_NE(list, nullptr);
        // The column of changes serves as the end of the range and is not checked itself; its text
        // may be longer than the column.
        for (int column = 0; column < fl::CHistoryDialog::kColumnChanges; ++column) {
            EXPECT_GE(list->header()->sectionSize(column),
                      list->fontMetrics().horizontalAdvance(history.RowText(0, column)))
                << "column " << column;
        }
        auto* filter = history.findChild<QLineEdit*>(QStringLiteral("historyFilter"));
        filter->clear();
        all = history.RowCount();
        // Colons and lower case must find a MAC that is shown with dashes and in upper case.
        QTest::keyClicks(filter, "3c:4d:01");
        EXPECT_EQ(history.RowCount(), 1);
        EXPECT_EQ(history.RowText(0, fl::CHistoryDialog::kColumnMac),
                  QStringLiteral("02-1A-2B-3C-4D-01"));
        QTest::mouseClick(history.findChild<QPushButton*>(QStringLiteral("closeButton")),
                          Qt::LeftButton);
    });
    RightClick(*table,
               CellCenter(*table, table->RowShowingMac("02-1A-2B-3C-4D-5E"), fl::kColumnIp));
    EXPECT_EQ(answer.Seen<fl::CHistoryDialog>(), 1);
    EXPECT_EQ(shown, (std::vector<QString>{
                         QStringLiteral("2026-12-03 09:00:00 Invalid Password ip 192.168.0.7 -> "
                                        "192.168.0.20, hostname gamma -> line3"),
                         QStringLiteral("2026-12-01 09:00:00 Reconfigured ip 192.168.0.5 -> "
                                        "192.168.0.20, hostname alpha -> line3")}));
    // Counted with the filter empty, so the entry of the other module was held back by the filter
    // and not lost in reading.
    EXPECT_EQ(all, 3);
}

TEST_F(ModuleActionsTest, RestoreFillsTheDialogWithTheSettingsBeforeTheLastChangeTaken) {
    // The later request was refused, so the module still had what it had before the first.
    WriteJournal(
        {Earlier(0x5E, "2026-12-01T08:00:00Z", Ipv4(192, 168, 0, 5), "alpha", "Reconfigured"),
         Earlier(0x5E, "2026-12-03T08:00:00Z", Ipv4(192, 168, 0, 7), "gamma", "Invalid Password")});
    answer.Always<QMenu>(
        [](QMenu& menu) { fl::test::ChooseMenuEntry(menu, "Restore previous settings"); });
    // The shown values are copied out because the fields belong to the dialog and can't be read
    // after it has closed.
    std::uint32_t shownIp = 0;
    QString shownHostname;
    answer.Next<CConfigureDialog>([&](CConfigureDialog& dialog) {
        shownIp =
            dialog.findChild<fl::CIpAddressEdit*>(QStringLiteral("ipAddressField"))->Address();
        shownHostname = dialog.findChild<QLineEdit*>(QStringLiteral("hostnameField"))->text();
        PressSet(dialog);
    });
    RightClick(*table,
               CellCenter(*table, table->RowShowingMac("02-1A-2B-3C-4D-5E"), fl::kColumnIp));
    // The newest entry ended in Invalid Password, so it changed nothing and is passed over. The
    // one before it was taken, and its earlier values are .5 and alpha, not the .7 and gamma of
    // the refused request.
    EXPECT_EQ(shownIp, Ipv4(192, 168, 0, 5));
    EXPECT_EQ(shownHostname, QStringLiteral("alpha"));
    const std::vector<ConfigureRequest> sent = Configures();
    ASSERT_EQ(sent.size(), 1u);
    // What is sent must agree with what was shown, so the restored values really reach the request
    // and not just the fields.
    EXPECT_EQ(sent[0].ip, Ipv4(192, 168, 0, 5));
    EXPECT_STREQ(sent[0].hn, "alpha");
    EXPECT_EQ(sent[0].gw, Ipv4(192, 168, 0, 1));  // not in the journal: as reported now

    // A module the journal knows nothing of: said so, no dialog.
    RightClick(*table,
               CellCenter(*table, table->RowShowingMac("02-1A-2B-3C-4D-77"), fl::kColumnIp));
    // Still the 1 from the first restore: without earlier settings the box is shown in place of
    // the dialog.
    EXPECT_EQ(answer.Seen<CConfigureDialog>(), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, fl::text::kNoEarlierSettings.english);
}

}  // namespace

#include "module_actions_test.moc"
