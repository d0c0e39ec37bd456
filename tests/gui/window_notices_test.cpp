// The main window's notice line and its empty table's hint, over the
// scripted stand-in library: a configure request's wait and its end, a
// refused password's typed values offered again, the hint until the first row.
#include "core/window_notices.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/strings.h"
#include "event_loop_wait.h"
#include "modal_answerer.h"
#include "scan_response_builder.h"
#include "settings/change_journal.h"
#include "standin_window_test.h"
#include "table_clicks.h"
#include "ui/configure_dialog.h"
#include "ui/empty_table_hint.h"
#include "ui/ip_address_edit.h"
#include "ui/main_dialog.h"
#include "ui/module_filter_bar.h"
#include "ui/module_list_ctrl.h"
#include "ui/notice_line.h"

namespace {

using namespace std::chrono_literals;
using fl::CConfigureDialog;
using fl::CMainDialog;
using fl::CModuleListCtrl;
using fl::test::CellCenter;
using fl::test::DoubleClick;
using fl::test::Ipv4;
using fl::test::WaitUntil;

// A password is set on the module; no seed, so what is typed travels as it is.
ScanResponse Module(std::uint8_t lastMacByte, std::uint32_t ip) {
    return fl::test::ConfigurableModule(lastMacByte, ip).Pswd(1).Build();
}

const fl::NoticeModule kNamed{"line3", "02-1A-2B-3C-4D-5E", "192.168.0.20"};

// Each test opens the window with one module listed, sends a request through the real configure
// dialog, then posts the module's event or lets the wait run out. It judges the result by the
// notice line, the recorded boxes and the journal.
class WindowNoticesTest : public fl::test::StandinWindowTest {
  protected:
    void SetUp() override {
        StandinWindowTest::SetUp();
        answer.Cancel<CConfigureDialog>();
        window = std::make_unique<CMainDialog>(library, Options());
        // Two made-up adapters, so nothing depends on the machine running the test. The hint test
        // spells out both names and addresses and must follow a change here.
        window->SetAdapterSource([](fl::AdapterSettings& settings) {
            settings.adapters[0] = {"eth0", "10.0.0.5"};
            settings.adapters[1] = {"eth1", "192.168.0.10"};
            settings.adapterCount = 2;
            return true;
        });
        // Both pointers are borrowed from the window and are valid only until TearDown resets it.
        table = window->ModuleList();
        notices = &window->Notices();
    }
    void TearDown() override {
        // The window was built on the fixture's library, so it goes before the base class takes
        // its own things down.
        window.reset();
        StandinWindowTest::TearDown();
    }

    // Opens the window with the module listed.
    void OpenListed() {
        // Added before the window opens, so that the module's row comes without any click on Scan.
        control_.addModule(&module);
        // A fatal assertion leaves only the function it stands in, so a helper's failure has to be
        // passed on by this macro. Callers wrap OpenListed and Configure in it for the same
        // reason.
        ASSERT_NO_FATAL_FAILURE(Open(*window));
        ASSERT_TRUE(WaitUntil([&] { return table->RowCount() == 1; })) << "the module's row";
        control_.reset();  // the module answers no more scans
    }
    // Double-clicks the module's row; the dialog types what type says, then Set.
    void Configure(const std::function<void(CConfigureDialog&)>& type) {
        // Counted first because a test may configure more than once: the check below is for one
        // more request, not for a total of one.
        const std::size_t sent = Configures().size();
        // Queued before the double-click, because the dialog opens, is filled in and closes within
        // that click; the request count is checked straight after it.
        answer.Next<CConfigureDialog>([&](CConfigureDialog& dialog) {
            // Configure({}) passes an empty function, and calling one would throw. It means Set
            // with the values the dialog came up with.
            if (type) type(dialog);
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("setButton")),
                              Qt::LeftButton);
        });
        DoubleClick(*table, CellCenter(*table, table->RowShowingMac(kNamed.mac), fl::kColumnIp));
        ASSERT_EQ(Configures().size(), sent + 1) << "the request sent";
    }
    // The label joins a notice's lines with spaces, so this equals a message's English() only
    // where the message is a single line.
    QString Shown() const { return window->findChild<QLabel*>("noticeLine")->text(); }

    const ScanResponse module = Module(0x5E, Ipv4(192, 168, 0, 20));
    std::unique_ptr<CMainDialog> window;
    CModuleListCtrl* table = nullptr;
    fl::CNoticeLine* notices = nullptr;
    fl::test::ModalAnswerer answer;
};

TEST_F(WindowNoticesTest, ARequestTellsItsTimeLeftThenThatItGotNoAnswerNamingTheModule) {
    ASSERT_NO_FATAL_FAILURE(OpenListed());
    constexpr auto kWait = 3s;
    table->SetAnswerWait(kWait);
    QElapsedTimer sinceSet;
    // Started before the dialog opens, so it runs slightly longer than the request's own wait.
    // That makes the upper limit below strict and the lower one lenient.
    sinceSet.start();
    ASSERT_NO_FATAL_FAILURE(Configure({}));

    const auto pending = [](int left) {
        return QString::fromStdString(fl::PendingRequestNotice(kNamed, left).English());
    };
    // No waiting here: the full 3 s must show as soon as the dialog has closed.
    EXPECT_EQ(Shown(), pending(3));
    EXPECT_FALSE(window->findChild<QLabel*>("noticeLine")->isHidden());
    ASSERT_TRUE(WaitUntil([&] { return Shown() == pending(2); }, 2000)) << "2 s left";
    ASSERT_TRUE(WaitUntil([&] { return Shown() == pending(1); }, 2000)) << "1 s left";
    // The countdown changes the text of the latest notice in place. Were each second a notice of
    // its own, three of them would fill the history here.
    EXPECT_EQ(notices->Recent().size(), 1u) << "one notice for the wait, reworded";

    const QString noAnswer = QString::fromStdString(fl::NoAnswerNotice(kNamed, 3).English());
    // The limit is 4000 ms from the start, not from this line: if 2100 ms have gone by, 1900
    // remain for the wait below. The max keeps a slow run from passing a negative timeout.
    const int limit = static_cast<int>(std::chrono::milliseconds(kWait + 1s).count());
    ASSERT_TRUE(WaitUntil([&] { return Shown() == noAnswer; },
                          std::max(0, limit - static_cast<int>(sinceSet.elapsed()))))
        << "no-answer notice within the wait plus 1 s; shown: " << Shown().toStdString();
    // 200 ms short of the 3 s wait, as slack for the timers.
    EXPECT_GE(sinceSet.elapsed(), 2800) << "not before the wait is over";
    EXPECT_NE(noAnswer.indexOf(QStringLiteral("adapter chosen in Settings")), -1);
    EXPECT_TRUE(messages.empty()) << "no box";
    const std::vector<fl::JournalEntry> journal = JournalEntries();
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].outcome, fl::kOutcomeNoAnswer);
    // The reworded countdown and the no-answer notice, which is added as a new one instead of
    // replacing it.
    EXPECT_EQ(notices->Recent().size(), 2u);
}

// The journal ends the first request as unanswered when the next is sent;
// the notice line tells the next one's wait, not a no-answer it never waited out.
TEST_F(WindowNoticesTest, ARequestCutShortByTheNextIsNotToldAsUnanswered) {
    ASSERT_NO_FATAL_FAILURE(OpenListed());
    // Long enough that the first request is still waiting when the second is sent.
    table->SetAnswerWait(5s);
    ASSERT_NO_FATAL_FAILURE(Configure({}));
    ASSERT_NO_FATAL_FAILURE(Configure({}));
    // Two equal texts: the first notice keeps its 5 s because the second request goes out before
    // the countdown's first step. A no-answer notice for the first request would make it three.
    const std::vector<std::string> expected(2, fl::PendingRequestNotice(kNamed, 5).English());
    EXPECT_EQ(Notices(*window), expected);
    const std::vector<fl::JournalEntry> journal = JournalEntries();
    // Only the first request has ended; the second is still waiting and has no entry yet.
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].outcome, fl::kOutcomeNoAnswer);
}

TEST_F(WindowNoticesTest, AnAnswerEndsTheWaitAndTheNoticeSaysWhatTheModuleAnswered) {
    struct Case {
        std::int32_t kind;
        const char* outcome;
        std::vector<std::string> boxes;
    };
    // Both answers reach the notice line, but only the refused configuration also raises a box,
    // with the same words as the outcome.
    const Case cases[] = {
        {VEMO_EVENT_RECONFIGURED, fl::text::kReconfigured.english, {}},
        {VEMO_EVENT_INVALID_CONFIGURATION,
         fl::text::kInvalidConfiguration.english,
         {fl::text::kInvalidConfiguration.english}},
    };
    ASSERT_NO_FATAL_FAILURE(OpenListed());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        messages.clear();
        control_.reset();
        // The row may be gone after the case before, and Configure needs one to double-click. The
        // posted answer lists the module again without a scan.
        if (table->RowCount() == 0) {
            control_.postAnswer(&module);
            ASSERT_TRUE(WaitUntil([&] { return table->RowCount() == 1; })) << "the row again";
        }
        ASSERT_NO_FATAL_FAILURE(Configure({}));
        control_.postEvent(c.kind, &module.mac);
        const QString said = QString::fromStdString(fl::AnswerNotice(kNamed, c.outcome).English());
        ASSERT_TRUE(WaitUntil([&] { return Shown() == said; }, 5000)) << Shown().toStdString();
        std::vector<std::string> boxes;
        for (const fl::ShownMessage& shown : messages) boxes.push_back(shown.text);
        EXPECT_EQ(boxes, c.boxes) << "the boxes stay as they were";
        // The countdown is over: the notice stays as it is.
        QTest::qWait(1300);
        // 1300 ms is more than one step of the countdown, so one still running would have
        // overwritten the answer by now.
        EXPECT_EQ(Shown(), said);
    }
}

TEST_F(WindowNoticesTest, AfterInvalidPasswordTheNoticeReopensTheDialogWithWhatWasTyped) {
    ASSERT_NO_FATAL_FAILURE(OpenListed());
    ASSERT_NO_FATAL_FAILURE(Configure([](CConfigureDialog& dialog) {
        dialog.findChild<fl::CIpAddressEdit*>(QStringLiteral("ipAddressField"))
            ->SetAddress(Ipv4(192, 168, 0, 99));
        auto* hostname = dialog.findChild<QLineEdit*>(QStringLiteral("hostnameField"));
        // Selected so that typing replaces the reported name; otherwise the field would hold both
        // names, not line9 alone.
        hostname->selectAll();
        QTest::keyClicks(hostname, "line9");
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("passwordField")), "wrong");
        QTest::mouseClick(dialog.findChild<QCheckBox*>(QStringLiteral("changePasswordBox")),
                          Qt::LeftButton);
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("newPasswordField")), "newpw");
    }));
    control_.postEvent(VEMO_EVENT_INVALID_PASSWORD, &module.mac);
    ASSERT_TRUE(WaitUntil([&] { return !messages.empty(); }, 5000)) << "the box";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, fl::text::kInvalidPassword.english);
    EXPECT_EQ(messages[0].caption, fl::text::kCaptionWarning.english);
    EXPECT_EQ(messages[0].icon, fl::MessageIcon::Exclamation);
    // Read without a wait of its own: the notice must be in place once the box has been seen.
    EXPECT_EQ(Shown(), QString::fromStdString(fl::RefusedPasswordNotice(kNamed).English()));
    auto* again = window->findChild<QPushButton*>("noticeAction");
    ASSERT_NE(again, nullptr);
    ASSERT_FALSE(again->isHidden());
    EXPECT_EQ(again->text(), QString::fromUtf8(fl::text::kConfigureAgainButton.english));

    // The table's own entry still opens what the module reported.
    struct Seen {
        // The address and the tick start at values the checks below reject, so a dialog that never
        // opened can't pass for one that was looked at.
        std::uint32_t ip = 0;
        QString hostname, password, newPassword;
        bool changePassword = true;
    };
    // Copies the fields out while the dialog exists, then rejects it, so that looking never sends
    // a request.
    const auto look = [](CConfigureDialog& dialog, Seen& seen) {
        seen.ip =
            dialog.findChild<fl::CIpAddressEdit*>(QStringLiteral("ipAddressField"))->Address();
        seen.hostname = dialog.findChild<QLineEdit*>(QStringLiteral("hostnameField"))->text();
        seen.password = dialog.findChild<QLineEdit*>(QStringLiteral("passwordField"))->text();
        seen.newPassword = dialog.findChild<QLineEdit*>(QStringLiteral("newPasswordField"))->text();
        seen.changePassword =
            dialog.findChild<QCheckBox*>(QStringLiteral("changePasswordBox"))->isChecked();
        dialog.reject();
    };
    Seen fromTable;
    answer.Next<CConfigureDialog>([&](CConfigureDialog& dialog) { look(dialog, fromTable); });
    // Goes first to show that opening the dialog from the table neither picks up the refused
    // values nor uses up the notice's offer.
    DoubleClick(*table, CellCenter(*table, table->RowShowingMac(kNamed.mac), fl::kColumnIp));
    EXPECT_EQ(fromTable.ip, Ipv4(192, 168, 0, 20));
    EXPECT_EQ(fromTable.hostname, QStringLiteral("line3"));

    Seen fromNotice;
    answer.Next<CConfigureDialog>([&](CConfigureDialog& dialog) { look(dialog, fromNotice); });
    QTest::mouseClick(again, Qt::LeftButton);
    EXPECT_EQ(answer.Seen<CConfigureDialog>(), 3) << "Set, the table's, the notice's";
    EXPECT_EQ(fromNotice.ip, Ipv4(192, 168, 0, 99));
    EXPECT_EQ(fromNotice.hostname, QStringLiteral("line9"));
    EXPECT_TRUE(fromNotice.password.isEmpty()) << "no password is kept";
    EXPECT_TRUE(fromNotice.newPassword.isEmpty()) << "no new password is kept";
    EXPECT_FALSE(fromNotice.changePassword);
    EXPECT_TRUE(again->isHidden()) << "offered once";
    EXPECT_EQ(Configures().size(), 1u) << "cancelled: nothing more sent";
}

// Offered for a module that is gone from the table: it says so and offers
// it again, and once a scan lists the module the typed values come back.
TEST_F(WindowNoticesTest, ConfigureAgainForAModuleNoLongerListedWaitsForTheNextScan) {
    ASSERT_NO_FATAL_FAILURE(OpenListed());
    ASSERT_NO_FATAL_FAILURE(Configure([](CConfigureDialog& dialog) {
        auto* hostname = dialog.findChild<QLineEdit*>(QStringLiteral("hostnameField"));
        hostname->selectAll();
        QTest::keyClicks(hostname, "line9");
    }));
    control_.postEvent(VEMO_EVENT_INVALID_PASSWORD, &module.mac);
    ASSERT_TRUE(WaitUntil([&] { return !messages.empty(); }, 5000)) << "the box";
    // OpenListed left the module answering no more scans, so this one clears its row and brings
    // nothing back.
    QTest::mouseClick(window->findChild<QPushButton*>("scanButton"), Qt::LeftButton);
    ASSERT_EQ(table->TotalRowCount(), 0) << "the module does not answer the scan";

    auto* again = window->findChild<QPushButton*>("noticeAction");
    QTest::mouseClick(again, Qt::LeftButton);
    // The one dialog seen is the one that sent the request.
    EXPECT_EQ(answer.Seen<CConfigureDialog>(), 1) << "no dialog for a module not listed";
    EXPECT_EQ(Shown(), QString::fromStdString(fl::NotListedNotice(kNamed).English()));
    ASSERT_FALSE(again->isHidden()) << "still offered";

    control_.postAnswer(&module);
    ASSERT_TRUE(WaitUntil([&] { return table->RowCount() == 1; })) << "listed again";
    QString hostname;
    answer.Next<CConfigureDialog>([&](CConfigureDialog& dialog) {
        hostname = dialog.findChild<QLineEdit*>(QStringLiteral("hostnameField"))->text();
        dialog.reject();
    });
    // The same button as before: the failed try must have kept the typed values along with the
    // offer.
    QTest::mouseClick(again, Qt::LeftButton);
    EXPECT_EQ(answer.Seen<CConfigureDialog>(), 2);
    EXPECT_EQ(hostname, QStringLiteral("line9"));
}

TEST_F(WindowNoticesTest, TheEmptyTableShowsAHintUntilTheFirstRowAndAgainWhenEmptied) {
    ASSERT_NO_FATAL_FAILURE(Open(*window));
    auto* hint = table->viewport()->findChild<fl::CEmptyTableHint*>("emptyTableHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    // The adapters appear in the order the source lists them, each as its name with the address in
    // parentheses.
    EXPECT_EQ(hint->text().toStdString(),
              fl::EmptyTableHint({fl::VerbatimMessage("eth0 (10.0.0.5)"),
                                  fl::VerbatimMessage("eth1 (192.168.0.10)")})
                  .English());
    EXPECT_EQ(table->model()->rowCount(), 0) << "the hint is no row";
    // A widget's geometry is in its parent's coordinates, so it can be held against the viewport's
    // own rectangle.
    EXPECT_TRUE(table->viewport()->rect().contains(hint->geometry()))
        << hint->geometry().x() << "," << hint->geometry().y() << " " << hint->width() << "x"
        << hint->height() << " in " << table->viewport()->width() << "x"
        << table->viewport()->height();

    control_.postAnswer(&module);
    ASSERT_TRUE(WaitUntil([&] { return table->RowCount() == 1; })) << "the first row";
    EXPECT_FALSE(hint->isVisible());

    // Every row filtered away: the table lists one, so no hint.
    window->FilterBar()->findChild<QLineEdit*>("moduleFilter")->setText("no such text");
    ASSERT_EQ(table->RowCount(), 0);
    EXPECT_FALSE(hint->isVisible());
    // Cleared first, so that the hint's return below can only come from the table being empty.
    window->FilterBar()->ClearFilter();

    QTest::mouseClick(window->findChild<QPushButton*>("scanButton"), Qt::LeftButton);
    ASSERT_EQ(table->TotalRowCount(), 0) << "Scan empties the table";
    EXPECT_TRUE(hint->isVisible());
    // Exit with nothing listed hands off nothing.
    QTest::mouseClick(window->findChild<QPushButton*>("exitButton"), Qt::LeftButton);
    // These are C strings, and EXPECT_STREQ tells a null pointer from "": with no selection they
    // must be empty, not null.
    EXPECT_STREQ(window->SelectedIp(), "");
    EXPECT_STREQ(window->SelectedMac(), "");
}

TEST(NoticeLine, KeepsTheLastFiveWithTheirTimeNewestFirstAndRewordsOnlyTheLatest) {
    // Declared before the line so that it is destroyed after it; a parent going first would delete
    // a child that lives on the stack.
    QWidget parent;
    fl::CNoticeLine line(&parent);
    // The parent is never shown, so isVisible() would be false throughout. isHidden() tells
    // whether the line itself was hidden.
    EXPECT_TRUE(line.isHidden()) << "nothing to tell yet";
    EXPECT_TRUE(line.findChild<QLabel*>("noticeLine")->isHidden());
    const QTime before = QTime::currentTime();
    // Seven shown and five kept: 1 and 2 drop out, leaving 7 down to 3.
    for (int i = 1; i <= 7; ++i) line.Show(QStringLiteral("notice %1").arg(i));
    EXPECT_FALSE(line.isHidden());
    std::vector<QString> kept;
    for (const fl::CNoticeLine::Notice& notice : line.Recent()) {
        kept.push_back(notice.text);
        // One second of tolerance, so a time cut to whole seconds passes too: a notice at
        // 10:00:00.000 is accepted when the test began at 10:00:00.700.
        EXPECT_GE(notice.time.msecsSinceStartOfDay() + 1000, before.msecsSinceStartOfDay());
    }
    EXPECT_EQ(kept,
              (std::vector<QString>{"notice 7", "notice 6", "notice 5", "notice 4", "notice 3"}));
    auto* history = line.findChild<QToolButton*>("noticeHistory");
    ASSERT_NE(history, nullptr);
    ASSERT_EQ(history->menu()->actions().size(), 5);
    // Only the end is compared, because the entry may have the notice's time in front of its text.
    EXPECT_TRUE(history->menu()->actions()[0]->text().endsWith(QStringLiteral("notice 7")));

    line.Reword(QStringLiteral("notice 7, later"));
    EXPECT_EQ(line.Text(), QStringLiteral("notice 7, later"));
    // Still five, with notice 6 untouched in second place: rewording neither adds an entry nor
    // pushes out the oldest.
    EXPECT_EQ(line.Recent().size(), 5u);
    EXPECT_EQ(line.Recent()[1].text, QStringLiteral("notice 6"));

    // One line in the window, every line in the tooltip and for screen readers.
    line.Show(QStringLiteral("first\nsecond"));
    auto* label = line.findChild<QLabel*>("noticeLine");
    EXPECT_EQ(label->text(), QStringLiteral("first second"));
    EXPECT_EQ(label->toolTip(), QStringLiteral("first\nsecond"));
    EXPECT_EQ(label->accessibleDescription(), QStringLiteral("first\nsecond"));
    EXPECT_EQ(label->accessibleName(), QString::fromUtf8(fl::text::kNoticeAccessibleName.english));
    EXPECT_TRUE(line.findChild<QPushButton*>("noticeAction")->isHidden()) << "nothing offered";
}

}  // namespace
