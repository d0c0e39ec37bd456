// The main window and its dialogs driven from the keyboard alone, over the
// scripted stand-in library: Enter, the menu keys, Tab and the access keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>

#include "core/module_cells.h"
#include "event_loop_wait.h"
#include "modal_answerer.h"
#include "scan_response_builder.h"
#include "standin_window_test.h"
#include "ui/configure_dialog.h"
#include "ui/history_dialog.h"
#include "ui/main_dialog.h"
#include "ui/module_list_ctrl.h"

namespace {

using fl::CConfigureDialog;
using fl::CMainDialog;
using fl::test::Ipv4;
using fl::test::WaitUntil;

// DHCP off, no password, no seed.
ScanResponse Module(std::uint8_t lastMacByte, std::uint32_t ip) {
    return fl::test::ConfigurableModule(lastMacByte, ip).Build();
}

// A key pressed where the keyboard focus is, as the user presses it.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no widget has the keyboard focus";
    QTest::keyClick(focus, key, modifiers);
}

void Type(const char* text) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no widget has the keyboard focus";
    QTest::keyClicks(focus, QString::fromLatin1(text));
}

// Waits until the keyboard focus is inside window: its activation arrives
// before the focus moves there.
void WaitForFocusIn(QWidget* window) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << "the window active";
    ASSERT_TRUE(WaitUntil([&] { return window->isAncestorOf(QApplication::focusWidget()); }, 2000))
        << "the focus in " << window->windowTitle().toStdString();
}

// The window given the keyboard again, as when a dialog over it closes.
void Activate(QWidget* window) {
    window->activateWindow();
    ASSERT_NO_FATAL_FAILURE(WaitForFocusIn(window));
}

// Two modules answering every scan; in the table's order .20 (…5E), then .30 (…01).
class WindowKeyboardTest : public fl::test::StandinWindowTest {
  protected:
    void SetUp() override {
        StandinWindowTest::SetUp();
        answer.Cancel<CConfigureDialog>();
        answer.Cancel<QMenu>();
        for (const ScanResponse& module : modules) control_.addModule(&module);
        ASSERT_NO_FATAL_FAILURE(window = OpenWindow());
        ASSERT_NO_FATAL_FAILURE(WaitForFocusIn(window.get()));
        table = window->ModuleList();
        ASSERT_TRUE(WaitUntil([&] { return table->RowCount() == 2; })) << "the first scan's rows";
    }
    void TearDown() override {
        window.reset();
        StandinWindowTest::TearDown();
    }
    std::uint32_t Scans() { return control_.callCount("VEMO_SendModuleScan"); }

    const ScanResponse modules[2] = {Module(0x5E, Ipv4(192, 168, 0, 20)),
                                     Module(0x01, Ipv4(192, 168, 0, 30))};
    std::unique_ptr<CMainDialog> window;
    fl::CModuleListCtrl* table = nullptr;
    fl::test::ModalAnswerer answer;
};

TEST_F(WindowKeyboardTest, TheTableHasTheFocusFirstAndTabRunsAsTheControlsStand) {
    EXPECT_EQ(QApplication::focusWidget(), table);
    const char* const order[] = {"moduleFilter", "settingsButton", "scanButton", "exitButton",
                                 "moduleTable"};
    for (const char* name : order) {
        Press(Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), name);
    }
}

// Enter: on a selected row it configures that row's module, as a double-click
// does; with no row selected, or in the filter, it presses Scan.
TEST_F(WindowKeyboardTest, EnterOnASelectedRowConfiguresItAndElsewherePressesScan) {
    std::uint32_t scans = Scans();
    table->setFocus();
    Press(Qt::Key_Return);
    EXPECT_EQ(Scans(), scans + 1) << "Enter without a selected row";
    EXPECT_EQ(answer.Seen<CConfigureDialog>(), 0);
    ASSERT_TRUE(WaitUntil([&] { return table->RowCount() == 2; })) << "the rescan's rows";

    const struct {
        Qt::Key key;
        int downs;  // from the top
        const char* mac;
    } cases[] = {{Qt::Key_Return, 1, "02-1A-2B-3C-4D-5E"}, {Qt::Key_Enter, 2, "02-1A-2B-3C-4D-01"}};
    int seen = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mac);
        ASSERT_NO_FATAL_FAILURE(Activate(window.get()));
        table->setFocus();
        table->clearSelection();
        table->setCurrentIndex({});
        for (int i = 0; i < c.downs; ++i) Press(Qt::Key_Down);
        scans = Scans();
        Press(c.key);
        ASSERT_TRUE(WaitUntil([&] { return answer.Seen<CConfigureDialog>() == seen + 1; }))
            << "the configure dialog";
        ++seen;
        EXPECT_TRUE(answer.Titles<CConfigureDialog>().back().startsWith(
            QStringLiteral("Configure: ") + QString::fromLatin1(c.mac)))
            << answer.Titles<CConfigureDialog>().back().toStdString();
        EXPECT_EQ(Scans(), scans);
    }

    // A row stays selected; Enter in the filter and on the other buttons
    // still scans, and Space presses the button with the focus.
    ASSERT_FALSE(table->SelectedRows().empty());
    ASSERT_NO_FATAL_FAILURE(Activate(window.get()));
    Press(Qt::Key_F, Qt::ControlModifier);
    const char* const elsewhere[] = {"moduleFilter", "settingsButton", "scanButton", "exitButton"};
    for (const char* name : elsewhere) {
        SCOPED_TRACE(name);
        ASSERT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(name));
        scans = Scans();
        Press(Qt::Key_Return);
        EXPECT_EQ(Scans(), scans + 1) << "Enter";
        EXPECT_TRUE(window->isVisible());
        Press(Qt::Key_Tab);
    }
    EXPECT_EQ(answer.Seen<CConfigureDialog>(), seen);
    Press(Qt::Key_Backtab);  // back to Exit
    Press(Qt::Key_Space);
    EXPECT_EQ(window->result(), CMainDialog::kOk);
    EXPECT_FALSE(window->isVisible());
}

// Shift+F10 and the Menu key: the selected row's menu under that row, its
// first entry highlighted; nothing without a selected row.
TEST_F(WindowKeyboardTest, ShiftF10AndTheMenuKeyOpenTheRowMenuWithItsFirstEntryHighlighted) {
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {{"Shift+F10", Qt::Key_F10, Qt::ShiftModifier},
                 {"Menu", Qt::Key_Menu, Qt::NoModifier}};
    table->setFocus();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        table->clearSelection();
        table->setCurrentIndex({});
        Press(c.key, c.modifiers);
        EXPECT_EQ(answer.Seen<QMenu>(), 0) << "a menu without a selected row";
    }
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);  // the second row
    const QRect row = table->visualRect(table->model()->index(1, 0));
    const QPoint rowBottom = table->viewport()->mapToGlobal(row.bottomLeft());
    int seen = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString highlighted;
        QPoint at;
        answer.Next<QMenu>([&](QMenu& menu) {
            // The highlight is set once the menu shows.
            EXPECT_TRUE(WaitUntil([&] { return menu.activeAction() != nullptr; }, 2000))
                << "a highlighted entry";
            if (menu.activeAction() != nullptr) highlighted = menu.activeAction()->text();
            at = menu.pos();
            QTest::keyClick(&menu, Qt::Key_Escape);
        });
        ASSERT_NO_FATAL_FAILURE(Activate(window.get()));
        table->setFocus();
        Press(c.key, c.modifiers);
        ASSERT_TRUE(WaitUntil([&] { return answer.Seen<QMenu>() == seen + 1; })) << "the menu";
        ++seen;
        EXPECT_EQ(highlighted, QStringLiteral("Configuration"));
        EXPECT_EQ(at.y(), rowBottom.y());
        EXPECT_EQ(answer.Seen<CConfigureDialog>(), 0);
    }
}

// Scan, pick a module, switch its DHCP on and give it another address, Set,
// and read the outcome in its history: Tab, arrows, Enter, Alt and the
// access keys, the menu key. Not one click.
TEST_F(WindowKeyboardTest, AKeyboardOnlyRunScansConfiguresAModuleAndReadsTheOutcome) {
    control_.setConfigureReply(VEMO_EVENT_RECONFIGURED);
    const std::uint32_t scans = Scans();
    Press(Qt::Key_Return);  // Scan
    ASSERT_EQ(Scans(), scans + 1);
    ASSERT_TRUE(WaitUntil([&] { return table->RowCount() == 2; })) << "the scan's rows";
    Press(Qt::Key_End);
    Press(Qt::Key_Home);

    bool configured = false;
    answer.Next<CConfigureDialog>([&](CConfigureDialog& dialog) {
        ASSERT_NO_FATAL_FAILURE(WaitForFocusIn(&dialog));
        Press(Qt::Key_I, Qt::AltModifier);  // IP address
        ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("ipAddressField"));
        Press(Qt::Key_A, Qt::ControlModifier);
        Type("192.168.0.21");
        Press(Qt::Key_C, Qt::AltModifier);  // Change password, the stop before DHCP
        Press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("dhcpOffButton"));
        Press(Qt::Key_Up);
        ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("dhcpOnButton"));
        Press(Qt::Key_Return);  // Set, the default button
        configured = true;
    });
    Press(Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return configured; })) << "the configure dialog";
    const std::vector<ConfigureRequest> sent = Configures();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ip, Ipv4(192, 168, 0, 21));
    EXPECT_EQ(sent[0].dhcp, 1);
    EXPECT_EQ(fl::FormatMac(sent[0].mac), "02-1A-2B-3C-4D-5E");

    // Reconfigured: the table is rebuilt by a new scan.
    ASSERT_TRUE(WaitUntil([&] { return Scans() == scans + 2; })) << "the scan after the answer";
    ASSERT_TRUE(WaitUntil([&] { return table->RowCount() == 2; })) << "the rebuilt rows";
    ASSERT_NO_FATAL_FAILURE(Activate(window.get()));
    EXPECT_EQ(QApplication::focusWidget(), table) << "the focus back where it was";
    // To the last row and back to the first, the module just configured:
    // the focus alone marks a row without selecting it.
    Press(Qt::Key_End);
    Press(Qt::Key_Home);
    QString outcome;
    answer.Next<QMenu>([](QMenu& menu) {
        for (int i = 0; i < 3; ++i) QTest::keyClick(&menu, Qt::Key_Down);  // History...
        ASSERT_NE(menu.activeAction(), nullptr);
        ASSERT_EQ(menu.activeAction()->text(), QStringLiteral("History..."));
        QTest::keyClick(&menu, Qt::Key_Return);
    });
    answer.Next<fl::CHistoryDialog>([&](fl::CHistoryDialog& history) {
        outcome = history.RowText(0, fl::CHistoryDialog::kColumnMac) + QLatin1Char(' ') +
                  history.RowText(0, fl::CHistoryDialog::kColumnOutcome);
        QTest::keyClick(&history, Qt::Key_Escape);
    });
    const std::vector<fl::JournalEntry> journal = JournalEntries();
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].outcome, "Reconfigured");
    Press(Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(answer.Seen<fl::CHistoryDialog>(), 1);
    EXPECT_EQ(outcome, QStringLiteral("02-1A-2B-3C-4D-5E Reconfigured"));
    EXPECT_TRUE(messages.empty());
}

}  // namespace
