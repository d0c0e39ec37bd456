// "Assign addresses..." in the real main window over the scripted stand-in
// library: several rows selected, consecutive addresses planned and checked,
// the requests sent one after another and each module's outcome shown and
// journalled; a picker keeps its single selection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/module_table.h"
#include "core/strings.h"
#include "modal_answerer.h"
#include "scan_response_builder.h"
#include "settings/change_journal.h"
#include "standin_window_test.h"
#include "table_clicks.h"
#include "ui/assign_addresses_dialog.h"
#include "ui/change_warning_dialog.h"
#include "ui/configure_dialog.h"
#include "ui/ip_address_edit.h"
#include "ui/main_dialog.h"
#include "ui/module_list_ctrl.h"

namespace {

using fl::CAssignAddressesDialog;
using fl::CChangeWarningDialog;
using fl::test::Ipv4;
using fl::test::ModalAnswerer;
using Dialog = CAssignAddressesDialog;

constexpr std::uint32_t kMask = 0xFFFFFF00u;
const std::uint32_t kGateway = Ipv4(192, 168, 0, 1);

// Builds a scan answer with DHCP and password protection off. Modules differ only in the last MAC
// byte and the address, which is what the tests tell them apart by.
ScanResponse Module(std::uint8_t lastMacByte, std::uint32_t ip) {
    return fl::test::ScanResponseBuilder()
        .Mac(fl::test::ModuleMac(lastMacByte))
        .Ip(ip)
        .Sn(kMask)
        .Gw(kGateway)
        .Dhcp(0)
        .Pswd(0)
        .Hn("line3")
        .Build();
}

// Each test starts with four modules listed in a real main window. It opens the dialog through
// MenuOn, drives it from a handler queued in answer, and plays the modules' part by posting events
// to control_.
class AssignAddressesTest : public fl::test::StandinWindowTest {
  protected:
    void SetUp() override {
        StandinWindowTest::SetUp();
        answer.Cancel<fl::CConfigureDialog>();
        // In display order, sorted by IP: .10, .20, .30, .40.
        for (const ScanResponse& module : modules) control_.addModule(&module);
        // A fatal failure inside OpenWindow would only leave that helper; the wrapper ends SetUp
        // as well, before the window is used.
        ASSERT_NO_FATAL_FAILURE(window = OpenWindow());
        table = window->ModuleList();
        ASSERT_TRUE(control_.waitDelivered(2000));
        // Delivery by the library and the row in the table are separate steps: the table is filled
        // while the event loop runs, so it is waited for too.
        ASSERT_TRUE(QTest::qWaitFor([&] { return table->RowCount() == 4; }));
        control_.reset();  // forget the start-up calls; modules answer no more scans
        // Bounds how long a request waits for its module. It is kept short for the test that
        // leaves one module silent, but an event posted by a test has to arrive within it.
        table->SetAnswerWait(std::chrono::milliseconds(300));
    }
    void TearDown() override {
        // The window goes first, while the library and the other things the base class set up are
        // still there for it to use.
        window.reset();
        StandinWindowTest::TearDown();
    }

    // The menu's entries on a right click on row; chooses entry when given.
    QStringList MenuOn(int row, const char* entry = nullptr) {
        // The handler has to be queued before the right click, because the click returns only
        // after the menu has closed. When an entry opens the dialog, that dialog has also run to
        // its end by then, so the tests can check its results right after this call.
        QStringList entries;
        answer.Next<QMenu>([&entries, entry](QMenu& menu) {
            for (QAction* action : menu.actions()) entries << action->text();
            if (entry != nullptr) {
                fl::test::ChooseMenuEntry(menu, entry);
            } else {
                // Without a choice the menu still has to be closed, or the right click below would
                // not return.
                QTest::keyClick(&menu, Qt::Key_Escape);
            }
        });
        fl::test::RightClick(*table, fl::test::CellCenter(*table, row, fl::kColumnMac));
        return entries;
    }
    bool WaitForConfigures(std::size_t count) {
        // Asks for at least count requests, so one sent early doesn't make the wait fail. Tests
        // that need an exact number compare the size afterwards.
        return QTest::qWaitFor([&] { return Configures().size() >= count; });
    }
    std::vector<std::string> Statuses(const Dialog& dialog) {
        // Index i of the result is row i of the dialog, which follows the table's display order
        // and not the order of modules.
        std::vector<std::string> statuses;
        for (int row = 0; row < dialog.RowCount(); ++row) {
            statuses.push_back(dialog.RowText(row, Dialog::kColumnStatus).toStdString());
        }
        return statuses;
    }
    static void Plan(Dialog& dialog, std::uint32_t start) {
        // The new addresses can be read from the rows directly after this call. They count up from
        // start in row order: a start of .10 gives four rows .10, .11, .12 and .13.
        dialog.findChild<fl::CIpAddressEdit*>(QStringLiteral("startAddressField"))
            ->SetAddress(start);
        dialog.findChild<fl::CIpAddressEdit*>(QStringLiteral("assignMaskField"))->SetAddress(kMask);
        dialog.findChild<fl::CIpAddressEdit*>(QStringLiteral("assignGatewayField"))
            ->SetAddress(kGateway);
    }
    static void Click(QWidget& dialog, const char* button) {
        // button is the widget's object name, not its caption; the cancel button keeps its name
        // when its caption changes to Close.
        QTest::mouseClick(dialog.findChild<QPushButton*>(QString::fromLatin1(button)),
                          Qt::LeftButton);
    }

    // Deliberately not in display order. Sorted by IP, row 0 is modules[2], row 1 is modules[0],
    // row 2 is modules[1] and row 3 is modules[3]; the tests below rely on this mapping when they
    // post events.
    const ScanResponse modules[4] = {
        Module(0x5E, Ipv4(192, 168, 0, 20)), Module(0x01, Ipv4(192, 168, 0, 30)),
        Module(0x77, Ipv4(192, 168, 0, 10)), Module(0x42, Ipv4(192, 168, 0, 40))};
    std::unique_ptr<fl::CMainDialog> window;
    // Belongs to window, so it must not be used once TearDown has reset that.
    fl::CModuleListCtrl* table = nullptr;
    ModalAnswerer answer;
};

// Each planned module is named by the host name its own answer carried.
TEST_F(AssignAddressesTest, ThePlanShowsEachModulesHostName) {
    ScanResponse station = Module(0x07, Ipv4(192, 168, 0, 7));
    std::strcpy(station.hn, "station-7");
    ScanResponse unnamed = Module(0x08, Ipv4(192, 168, 0, 8));
    unnamed.hn_valid = 0;
    ScanResponse hidden = Module(0x09, Ipv4(192, 168, 0, 9));
    std::strcpy(hidden.hn,
                "a\xE2\x80\xAE"
                "b");
    const Dialog dialog(*table, {station, unnamed, hidden}, Options().answerMessage);
    ASSERT_EQ(dialog.RowCount(), 3);
    EXPECT_EQ(dialog.RowText(0, Dialog::kColumnMac), QStringLiteral("02-1A-2B-3C-4D-07"));
    EXPECT_EQ(dialog.RowText(0, Dialog::kColumnHostName), QStringLiteral("station-7"));
    EXPECT_EQ(dialog.RowText(0, Dialog::kColumnCurrent), QStringLiteral("192.168.0.7"));
    EXPECT_EQ(dialog.RowText(1, Dialog::kColumnHostName), QString());
    EXPECT_EQ(dialog.RowText(2, Dialog::kColumnHostName),
              QStringLiteral("a") + QChar(0xFFFD) + QStringLiteral("b"));
}

TEST_F(AssignAddressesTest, TheEntryNeedsSeveralSelectedRows) {
    EXPECT_FALSE(MenuOn(0).contains(QStringLiteral("Assign addresses...")));
    // A single selected row is as little as none: the entry appears only with the two rows
    // selected further down.
    fl::test::SelectRows(*table, {1});
    EXPECT_FALSE(MenuOn(1).contains(QStringLiteral("Assign addresses...")));
    fl::test::SelectRows(*table, {1, 3});
    ASSERT_EQ(table->SelectedRows(), (std::vector<int>{1, 3}));
    const QStringList entries = MenuOn(1);
    EXPECT_TRUE(entries.contains(QStringLiteral("Assign addresses...")))
        << entries.join(", ").toStdString();
    // MenuOn closed each menu with Escape, so merely listing the entry must not have opened the
    // dialog.
    EXPECT_EQ(answer.Seen<Dialog>(), 0);
}

TEST_F(AssignAddressesTest, APickerKeepsOneSelectedRowAndOffersNoAssignment) {
    window->SetHandOffMode(true);
    fl::test::SelectRows(*table, {0, 2});
    // Of the two rows clicked only the last one stays selected, so the condition for the entry
    // can't be met.
    EXPECT_EQ(table->SelectedRows(), (std::vector<int>{2}));
    EXPECT_FALSE(MenuOn(2).contains(QStringLiteral("Assign addresses...")));
}

// Rows .10 (4D-77), .20 (4D-5E), .30 (4D-01), .40 (4D-42). First a start at
// .29 warns and Back sends nothing; then from .10 the first module holds its
// values, and the three others are configured one by one.
TEST_F(AssignAddressesTest, WarnsFirstThenConfiguresTheModulesOneAfterAnother) {
    heldAddresses = {Ipv4(192, 168, 0, 31)};
    fl::test::SelectRows(*table, {0, 1, 2, 3});
    // The question opens while the handler queued in answer is still running the dialog, so it
    // gets an answerer of its own.
    ModalAnswerer ask;
    QString warning;
    std::vector<std::string> planned, newAddresses, results;
    QString progress, closeText;
    // A value the later check for 0 can't accept, so the test also fails if the question's handler
    // never ran.
    std::size_t sentDuringWarning = 99;
    bool pendingThird = false;
    int rowsWhileAwaiting = 0;
    // The dialog exists only while this handler runs, so what is compared later is copied into the
    // locals above. A failed ASSERT in here leaves just the handler, not the test.
    answer.Next<Dialog>([&](Dialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Assign addresses"));
        ASSERT_EQ(dialog.RowCount(), 4);
        for (int row = 0; row < 4; ++row) {
            planned.push_back((dialog.RowText(row, Dialog::kColumnMac) + " " +
                               dialog.RowText(row, Dialog::kColumnCurrent))
                                  .toStdString());
        }
        // Queued before Assign is clicked, since the question may open as soon as the event loop
        // runs.
        ask.Next<CChangeWarningDialog>([&](CChangeWarningDialog& question) {
            warning = question.WarningText();
            sentDuringWarning = Configures().size();
            Click(question, "backButton");
        });
        // In row order this moves .10 to .29, .20 to .30, .30 to .31 and .40 to .32. The second
        // target is still held by another selected module, the third by something outside the
        // selection.
        Plan(dialog, Ipv4(192, 168, 0, 29));
        Click(dialog, "assignButton");
        // The click returns before the question is shown. After Back the button has to be enabled
        // again too, or the second Assign click would be lost.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ask.Seen<CChangeWarningDialog>() == 1; }));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return dialog.findChild<QPushButton*>(QStringLiteral("assignButton"))->isEnabled();
        }));
        EXPECT_EQ(Configures().size(), 0u);

        // The same dialog is planned again. Row 0 now keeps .10, and rows 1 to 3 move to .11, .12
        // and .13, which nothing else holds, so no question is expected.
        Plan(dialog, Ipv4(192, 168, 0, 10));
        for (int row = 0; row < 4; ++row) {
            newAddresses.push_back(dialog.RowText(row, Dialog::kColumnNew).toStdString());
        }
        Click(dialog, "assignButton");
        ASSERT_TRUE(WaitForConfigures(1));
        EXPECT_TRUE(dialog.Running());
        // Row 0 needs no request, so the first one sent belongs to row 1.
        EXPECT_EQ(Statuses(dialog)[1], "sent, waiting for the answer");
        // The window goes on handling the library's events meanwhile.
        const ScanResponse late = Module(0x99, Ipv4(192, 168, 0, 99));
        // .99 sorts behind the other addresses, so the new row doesn't shift the four selected
        // ones.
        control_.postAnswer(&late);
        ASSERT_TRUE(QTest::qWaitFor([&] { return table->RowCount() == 5; }));
        rowsWhileAwaiting = table->RowCount();
        // The answer is matched by MAC: modules[0] is row 1, whose request is the one being waited
        // for. Only then may the second request go out.
        control_.postEvent(VEMO_EVENT_RECONFIGURED, &modules[0].mac);
        ASSERT_TRUE(WaitForConfigures(2));
        // A refused password ends this module's turn but not the run: the third request must still
        // follow.
        control_.postEvent(VEMO_EVENT_INVALID_PASSWORD, &modules[1].mac);
        ASSERT_TRUE(WaitForConfigures(3));
        // Read while the third request is still open; once its wait has run out the run is over
        // and the answer would be different.
        pendingThird = table->AnswersPendingRequest(modules[3].mac);
        // The fourth module is left without an answer: its wait ends it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.Running(); }));
        results = Statuses(dialog);
        progress = dialog.ProgressText();
        // Cancel and Close are one button, told apart by whether a run is going on. The click
        // below therefore closes the dialog and lets MenuOn return.
        closeText = dialog.findChild<QPushButton*>(QStringLiteral("assignCancelButton"))->text();
        Click(dialog, "assignCancelButton");
    });
    // Row 2 is part of the selection, so the right click keeps all four rows selected.
    const QStringList entries = MenuOn(2, "Assign addresses...");
    ASSERT_EQ(answer.Seen<Dialog>(), 1);

    EXPECT_EQ(planned, (std::vector<std::string>{
                           "02-1A-2B-3C-4D-77 192.168.0.10", "02-1A-2B-3C-4D-5E 192.168.0.20",
                           "02-1A-2B-3C-4D-01 192.168.0.30", "02-1A-2B-3C-4D-42 192.168.0.40"}));
    EXPECT_EQ(sentDuringWarning, 0u);
    // .30 is free by 4D-5E's turn: 4D-01 leaves it for .31 before.
    EXPECT_FALSE(warning.contains(QStringLiteral("already held"))) << warning.toStdString();
    EXPECT_TRUE(warning.contains(
        QStringLiteral("02-1A-2B-3C-4D-01: IP address 192.168.0.31 answers on the network")))
        << warning.toStdString();
    EXPECT_EQ(newAddresses, (std::vector<std::string>{"192.168.0.10", "192.168.0.11",
                                                      "192.168.0.12", "192.168.0.13"}));
    EXPECT_EQ(rowsWhileAwaiting, 5);
    EXPECT_TRUE(pendingThird);

    // The unchanged module got nothing; the others consecutive addresses, one mask and gateway.
    const std::vector<ConfigureRequest> sent = Configures();
    ASSERT_EQ(sent.size(), 3u);
    // Rows 1, 2 and 3 in terms of modules. modules[2] is row 0, which keeps its address and is
    // left out.
    const MacAddress expectedMacs[] = {modules[0].mac, modules[1].mac, modules[3].mac};
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE("request " + std::to_string(i));
        EXPECT_TRUE(fl::SameMac(sent[i].mac, expectedMacs[i]));
        // Row 0 takes up .10 although nothing is sent for it, so request 0 carries .11 and request
        // 2 carries .13.
        EXPECT_EQ(sent[i].ip, Ipv4(192, 168, 0, static_cast<std::uint8_t>(11 + i)));
        EXPECT_EQ(sent[i].sn, kMask);
        EXPECT_EQ(sent[i].gw, kGateway);
        EXPECT_STREQ(sent[i].hn, "line3");  // the rest as the module reported it
    }
    EXPECT_EQ(results, (std::vector<std::string>{"unchanged", "Reconfigured", "Invalid Password",
                                                 "no answer"}));
    // Failed counts both the refused password and the missing answer; with one reconfigured and
    // one unchanged that makes the four rows.
    EXPECT_EQ(progress, QStringLiteral("Done: 1 reconfigured, 2 failed, 1 unchanged"));
    EXPECT_EQ(closeText, QStringLiteral("Close"));

    const std::vector<fl::JournalEntry> journal = JournalEntries();
    // One entry for each request sent, including the one without an answer. The unchanged module
    // leaves no entry.
    ASSERT_EQ(journal.size(), 3u);
    const char* outcomes[] = {"Reconfigured", "Invalid Password", "no answer"};
    for (std::size_t i = 0; i < journal.size(); ++i) {
        SCOPED_TRACE("journal line " + std::to_string(i));
        EXPECT_TRUE(fl::SameMac(journal[i].mac, expectedMacs[i]));
        EXPECT_EQ(journal[i].outcome, outcomes[i]);
        EXPECT_EQ(journal[i].sent.ip, Ipv4(192, 168, 0, static_cast<std::uint8_t>(11 + i)));
        EXPECT_EQ(journal[i].sent.mask, kMask);
    }
    // The entry keeps the values from before the request beside the sent ones: .20 before, .11
    // sent.
    EXPECT_EQ(journal[0].before.ip, Ipv4(192, 168, 0, 20));
    // Shown in the dialog's rows, not in boxes of their own.
    EXPECT_TRUE(messages.empty());
    // Every new address was looked for; not the unchanged module's, nor .30,
    // where 4D-01 answers until it has left for .31.
    const std::lock_guard<std::mutex> lock(probeMutex);
    EXPECT_EQ(std::find(probed.begin(), probed.end(), Ipv4(192, 168, 0, 30)), probed.end());
    // .29, .31 and .32 come from the first plan, which was given up at the question; .11 to .13
    // come from the second. Probing therefore happens before the user is asked, not just for plans
    // that are carried out.
    for (const int last : {11, 12, 13, 29, 31, 32}) {
        EXPECT_NE(std::find(probed.begin(), probed.end(),
                            Ipv4(192, 168, 0, static_cast<std::uint8_t>(last))),
                  probed.end())
            << last;
    }
    EXPECT_EQ(std::find(probed.begin(), probed.end(), Ipv4(192, 168, 0, 10)), probed.end());
}

// A new address the probe could not look for is a warning like any other:
// Back sends nothing, Set anyway sends.
TEST_F(AssignAddressesTest, AnAddressThatCouldNotBeCheckedAsksBeforeSending) {
    uncheckableAddresses = {Ipv4(192, 168, 0, 52)};
    fl::test::SelectRows(*table, {1, 2, 3});
    ModalAnswerer ask;
    QString warning;
    std::size_t sentAfterBack = 99;
    answer.Next<Dialog>([&](Dialog& dialog) {
        ask.Next<CChangeWarningDialog>([&](CChangeWarningDialog& question) {
            warning = question.WarningText();
            Click(question, "backButton");
        });
        Plan(dialog, Ipv4(192, 168, 0, 50));
        Click(dialog, "assignButton");
        ASSERT_TRUE(QTest::qWaitFor([&] { return ask.Seen<CChangeWarningDialog>() == 1; }));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return dialog.findChild<QPushButton*>(QStringLiteral("assignButton"))->isEnabled();
        }));
        sentAfterBack = Configures().size();

        ask.Next<CChangeWarningDialog>(
            [&](CChangeWarningDialog& question) { Click(question, "setAnywayButton"); });
        Click(dialog, "assignButton");
        ASSERT_TRUE(WaitForConfigures(1));
        Click(dialog, "assignCancelButton");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.Running(); }));
        Click(dialog, "assignCancelButton");
    });
    MenuOn(1, "Assign addresses...");
    ASSERT_EQ(answer.Seen<Dialog>(), 1);
    EXPECT_EQ(ask.Seen<CChangeWarningDialog>(), 2);
    EXPECT_EQ(sentAfterBack, 0u);
    EXPECT_TRUE(warning.contains(QStringLiteral(
        "02-1A-2B-3C-4D-42: IP address 192.168.0.52 could not be checked: no socket for the "
        "ping: Too many open files")))
        << warning.toStdString();
    EXPECT_EQ(Configures().size(), 1u);
}

TEST_F(AssignAddressesTest, CancelStopsBeforeTheNextModule) {
    // Rows .20, .30 and .40 would get .50, .51 and .52, so all three need a request and two are
    // still to come when Cancel is clicked.
    fl::test::SelectRows(*table, {1, 2, 3});
    std::vector<std::string> results;
    QString progress;
    bool openAfterCancel = false;
    answer.Next<Dialog>([&](Dialog& dialog) {
        Plan(dialog, Ipv4(192, 168, 0, 50));
        Click(dialog, "assignButton");
        ASSERT_TRUE(WaitForConfigures(1));
        Click(dialog, "assignCancelButton");
        // A request already sent can't be taken back, so Cancel must leave the dialog open until
        // its answer has come in.
        openAfterCancel = dialog.isVisible() && dialog.Running();
        control_.postEvent(VEMO_EVENT_RECONFIGURED, &modules[0].mac);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.Running(); }));
        // Gives a further request, wrongly sent after the cancel, time to arrive before the
        // requests are counted.
        QTest::qWait(50);
        results = Statuses(dialog);
        progress = dialog.ProgressText();
        // The run has ended, so the second click on the same button closes the dialog.
        Click(dialog, "assignCancelButton");
    });
    MenuOn(1, "Assign addresses...");
    ASSERT_EQ(answer.Seen<Dialog>(), 1);
    EXPECT_TRUE(openAfterCancel);
    EXPECT_EQ(Configures().size(), 1u);
    // The answer that came after Cancel still counts for its row; only the rows not yet begun are
    // marked as cancelled.
    EXPECT_EQ(results, (std::vector<std::string>{"Reconfigured", "not sent (cancelled)",
                                                 "not sent (cancelled)"}));
    EXPECT_EQ(progress,
              QStringLiteral("Cancelled: 1 reconfigured, 0 failed, 0 unchanged, 2 not sent"));
    // Modules that were never sent anything get no journal entry.
    EXPECT_EQ(JournalEntries().size(), 1u);
}

// One password typed for all: a module that sent a seed gets its MD5 proof,
// as from the configure dialog, and a module without a password none.
TEST_F(AssignAddressesTest, ThePasswordTravelsAsASingleSetSendsIt) {
    ScanResponse seeded = Module(0x33, Ipv4(192, 168, 0, 50));
    seeded.pswd = 1;
    std::strcpy(seeded.seed, "Xy7Q");
    seeded.seed_valid = 1;
    control_.postAnswer(&seeded);
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->RowCount() == 5; }));
    fl::test::SelectRows(*table, {3, 4});  // .40 (4D-42), .50 (4D-33)
    bool passwordEnabled = false;
    answer.Next<Dialog>([&](Dialog& dialog) {
        Plan(dialog, Ipv4(192, 168, 0, 60));
        auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("assignPasswordField"));
        passwordEnabled = password->isEnabled();
        QTest::keyClicks(password, "secret");
        Click(dialog, "assignButton");
        ASSERT_TRUE(WaitForConfigures(1));
        control_.postEvent(VEMO_EVENT_RECONFIGURED, &modules[3].mac);
        ASSERT_TRUE(WaitForConfigures(2));
        control_.postEvent(VEMO_EVENT_RECONFIGURED, &seeded.mac);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.Running(); }));
        Click(dialog, "assignCancelButton");
    });
    MenuOn(4, "Assign addresses...");
    ASSERT_EQ(answer.Seen<Dialog>(), 1);
    EXPECT_TRUE(passwordEnabled);
    const std::vector<ConfigureRequest> sent = Configures();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(fl::SameMac(sent[0].mac, modules[3].mac));
    EXPECT_STREQ(sent[0].password, "");
    EXPECT_TRUE(fl::SameMac(sent[1].mac, seeded.mac));
    EXPECT_EQ(sent[1].ip, Ipv4(192, 168, 0, 61));
    // Md5Hex("Xy" + Md5Hex("Xysecret") + "Xy7Q"), as the configure dialog's test has it.
    EXPECT_STREQ(sent[1].password, "4ecb49bb1704e44266ed5aa6a8d786db");
    EXPECT_EQ(sent[1].change_password, 0);
}

}  // namespace
