// The tool's main window (offscreen) with the real library and simulated
// modules on a veth segment: configuring a module with and without password
// proofs, a refused password, the rescan after a reconfiguration, addresses
// assigned to several modules in turn, and a wink that reaches exactly the
// chosen module.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "configure_dialog_steps.h"
#include "core/module_cells.h"
#include "core/strings.h"
#include "modal_answerer.h"
#include "platform/library_binding.h"
#include "scan_response_builder.h"
#include "settings/change_journal.h"
#include "settings/settings_path.h"
#include "table_clicks.h"
#include "tool_window_test.h"
#include "topology.h"
#include "ui/assign_addresses_dialog.h"
#include "ui/change_warning_dialog.h"
#include "ui/configure_dialog.h"
#include "ui/ip_address_edit.h"
#include "ui/main_dialog.h"
#include "ui/message_box.h"
#include "ui/module_list_ctrl.h"

namespace {

using fl::CConfigureDialog;
using fl::CMainDialog;
using fl::CModuleListCtrl;

using namespace std::chrono_literals;
using fl::test::JsonValue;

// What the user does in the configure dialog before pressing Set.
struct DialogInput {
    // A null member makes Configure skip that part of the dialog: {.password = "wrong"} types a
    // password and leaves the address field as the dialog filled it.
    const char* ip = nullptr;  // retyped when given
    const char* password = nullptr;
    const char* newPassword = nullptr;  // ticks "Change password" when given
};

// Works through key events rather than setText, because setText emits no textEdited and ignores
// the field's validator. Both pointers must be non-null. The old text is selected and deleted
// first, so nothing of it remains around the new text.
void Retype(QLineEdit* field, const char* text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

// Each test starts its simulator before OpenTool, because OpenTool waits for the modules to be
// listed. A test then takes sim.LineCount() as a mark, acts through the window and looks only at
// simulator lines after that mark. Message boxes are collected in the inherited messages, and
// modal dialogs and menus are handled by answer.
class ToolConfigureTest : public fl::test::ToolWindowTest {
  protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        libraryPath = FL_VEMO_LIBRARY_FILE;
        // Standing answers for a dialog or menu a test has not prepared for. Configure later gives
        // its own answer for the configure dialog, as the assign and wink tests do for the menu.
        answer.Cancel<CConfigureDialog>();
        answer.Cancel<QMenu>();
    }
    void TearDown() override {
        window.reset();  // unbinds the library before the topology goes
        ToolWindowTest::TearDown();
    }

    // Opens the tool in the host namespace and waits for count rows.
    void OpenTool(int count) {
        // A failed ASSERT inside OpenWindow returns from that function only. Without this wrapper
        // the next line would go on to use a null window.
        ASSERT_NO_FATAL_FAILURE(window = OpenWindow());
        // Not owned here: table is null until this point and must not be used once TearDown has
        // reset window.
        table = window->ModuleList();
        // qWaitFor keeps the event loop running, so replies and timers of the window are handled
        // while it waits; a plain sleep would hold them up. The count must match exactly, so an
        // extra module fails the test too.
        ASSERT_TRUE(QTest::qWaitFor([&] { return table->RowCount() == count; }, 5000))
            << table->RowCount() << " rows";
    }

    // Negative when no row shows the address. Look the row up again after each rescan, since the
    // table is emptied and refilled and an earlier index may no longer fit.
    int RowOf(const std::string& macText) const { return table->RowShowingMac(macText); }

    // Double-clicks the module's row and fills the dialog as input says.
    void Configure(const std::string& macText, const DialogInput& input) {
        const int row = RowOf(macText);
        ASSERT_GE(row, 0) << macText;
        // input is captured by copy because answer keeps the handler after this call returns. The
        // copy holds only pointers, so the texts themselves must live on too; the tests pass
        // string literals.
        answer.Always<CConfigureDialog>([input](CConfigureDialog& dialog) {
            if (input.ip != nullptr) {
                Retype(dialog.findChild<QLineEdit*>(QStringLiteral("ipAddressField")), input.ip);
            }
            if (input.password != nullptr) fl::test::TypePassword(dialog, input.password);
            if (input.newPassword != nullptr) fl::test::TypeNewPassword(dialog, input.newPassword);
            fl::test::PressSet(dialog);
        });
        // Compared as a difference because a test may call Configure several times: on the second
        // call before is 1 and 2 is expected. Checking right after the double click relies on the
        // dialog having been shown and answered by the time DoubleClick returns.
        const int before = answer.Seen<CConfigureDialog>();
        fl::test::DoubleClick(*table, fl::test::CellCenter(*table, row, fl::kColumnMac));
        ASSERT_EQ(answer.Seen<CConfigureDialog>(), before + 1);
    }

    // The outcome the simulator logged for the module's configure request.
    std::string Outcome(fl::test::SimProcess& sim, const std::string& macText, std::size_t mark) {
        // mark must be taken before Configure. Without it a second attempt could find the line of
        // the first, for instance "invalid_password" where "reconfigured" is due. A missing
        // request or field comes back as text, so the caller's EXPECT_EQ prints the reason.
        const auto line = sim.WaitForEvent("configure", macText, 3s, mark);
        if (!line) return "no configure request arrived";
        return JsonValue(*line, "outcome").value_or("no outcome");
    }

    fl::test::ModalAnswerer answer;
    fl::LibraryBinding library;
    std::unique_ptr<CMainDialog> window;
    CModuleListCtrl* table = nullptr;
};

TEST_F(ToolConfigureTest, AnAddressAHostHoldsWarnsBeforeAnythingIsSentAndAChangeIsJournalled) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::SimProcess& sim =
        a.StartSim({"--count", "2", "--ip-base", "10.1.0.20", "--gateway", "10.1.0.1"});
    OpenTool(2);
    const std::string target = "02-1A-2B-3C-00-02";

    // The segment's own end of the veth pair holds 10.1.0.2: found by the real probe.
    fl::test::ModalAnswerer ask;
    // Filled by the handler, since the warning dialog cannot be relied on to exist once Configure
    // has returned.
    QString warning;
    ask.Next<fl::CChangeWarningDialog>([&](fl::CChangeWarningDialog& question) {
        warning = question.WarningText();
        // The warning's parent is the configure dialog, so both are open at once. It is fetched
        // before the click closes the warning, and its reject is queued to run from the event loop
        // after this handler. Passing configure as the timer's context drops the call if that
        // dialog is destroyed first.
        QDialog* configure = qobject_cast<QDialog*>(question.parentWidget());
        QTest::mouseClick(question.findChild<QPushButton*>(QStringLiteral("backButton")),
                          Qt::LeftButton);
        // Back leaves the configure dialog open; this test is done with it.
        QTimer::singleShot(0, configure, [configure] { configure->reject(); });
    });
    std::size_t mark = sim.LineCount();
    Configure(target, {.ip = "10.1.0.2"});
    EXPECT_EQ(ask.Seen<fl::CChangeWarningDialog>(), 1);
    EXPECT_TRUE(warning.contains(QStringLiteral("IP address 10.1.0.2 answers on the network")))
        << warning.toStdString();
    // An empty list straight away could just mean that nothing has arrived yet. The pause gives a
    // wrongly sent request time to be logged.
    QTest::qWait(300);
    EXPECT_TRUE(sim.Events("configure", {}, mark).empty());

    mark = sim.LineCount();
    Configure(target, {.ip = "10.1.0.78"});
    // Still 1 in total: the second attempt raised no warning.
    EXPECT_EQ(ask.Seen<fl::CChangeWarningDialog>(), 1);
    EXPECT_EQ(Outcome(sim, target, mark), "reconfigured");
    std::string error;
    std::optional<fl::JournalContents> journal;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        journal = fl::ReadJournal(fl::ChangeJournalPath(), error);
        return journal && journal->entries.size() == 1;
    })) << error;
    const fl::JournalEntry& entry = journal->entries[0];
    EXPECT_EQ(fl::FormatMac(entry.mac), target);
    EXPECT_EQ(entry.outcome, "Reconfigured");
    EXPECT_EQ(entry.before.ip, fl::test::Ipv4(10, 1, 0, 21));
    EXPECT_EQ(entry.sent.ip, fl::test::Ipv4(10, 1, 0, 78));
}

TEST_F(ToolConfigureTest, WithoutPasswordTheModuleComesBackWithItsNewAddress) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::SimProcess& sim =
        a.StartSim({"--count", "2", "--ip-base", "10.1.0.20", "--gateway", "10.1.0.1"});
    OpenTool(2);
    const std::string target = table->RowText(RowOf("02-1A-2B-3C-00-02"), fl::kColumnMac);
    ASSERT_EQ(target, "02-1A-2B-3C-00-02");

    // Taken before the change, and used again below to show that the neighbouring module got no
    // configure request.
    const std::size_t mark = sim.LineCount();
    Configure(target, {.ip = "10.1.0.77"});
    EXPECT_EQ(Outcome(sim, target, mark), "reconfigured");
    // The reply empties the table and scans again: the module shows its new address.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Looked up inside the wait because the row is missing while the table is empty and
            // may come back at another index. The row >= 0 test has to come before RowText.
            const int row = RowOf(target);
            return table->RowCount() == 2 && row >= 0 &&
                   table->RowText(row, fl::kColumnIp) == "10.1.0.77";
        },
        5000));
    // The table shows what the scan reported; this asks the simulator for the address the module
    // really holds.
    EXPECT_EQ(JsonValue(*sim.State(target), "ip"), "10.1.0.77");
    EXPECT_FALSE(table->RequestPending());
    EXPECT_TRUE(sim.Events("configure", "02-1A-2B-3C-00-01", mark).empty());
    EXPECT_TRUE(messages.empty());
}

// The wrong password differs from the right one only in case, "PW" against "pw", so a comparison
// that ignored case would fail here. No seed is given to the simulator.
TEST_F(ToolConfigureTest, PlainPasswordIsCheckedAndARefusalShowsInvalidPassword) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::SimProcess& sim = a.StartSim(
        {"--count", "1", "--ip-base", "10.1.0.20", "--gateway", "10.1.0.1", "--password", "pw"});
    OpenTool(1);
    const std::string target = "02-1A-2B-3C-00-01";

    std::size_t mark = sim.LineCount();
    Configure(target, {.ip = "10.1.0.30", .password = "PW"});
    EXPECT_EQ(Outcome(sim, target, mark), "invalid_password");
    // The box appears only once the refusal has come back, which may be after the simulator logged
    // it. The ASSERT also guards messages[0] below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }, 3000));
    EXPECT_EQ(messages[0].caption, fl::text::kCaptionWarning.english);
    EXPECT_EQ(messages[0].text, fl::text::kInvalidPassword.english);
    EXPECT_EQ(messages[0].icon, fl::MessageIcon::Exclamation);
    // A refused request must leave the listed address as it was.
    EXPECT_EQ(table->RowText(0, fl::kColumnIp), "10.1.0.20");

    mark = sim.LineCount();
    Configure(target, {.ip = "10.1.0.30", .password = "pw"});
    EXPECT_EQ(Outcome(sim, target, mark), "reconfigured");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return table->RowCount() == 1 && table->RowText(0, fl::kColumnIp) == "10.1.0.30"; },
        5000));
    // Still the one box from the refusal: a successful change shows none.
    EXPECT_EQ(messages.size(), 1u);
}

// The same refusal and acceptance as with a plain password, but the module now has a seed. The
// first attempt leaves the address alone, so only the password is being tried.
TEST_F(ToolConfigureTest, WithASeedOnlyTheMd5ProofOfTheRightPasswordIsTaken) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::SimProcess& sim = a.StartSim({"--count", "1", "--ip-base", "10.1.0.20", "--gateway",
                                            "10.1.0.1", "--password", "pw", "--seed", "ab12XY"});
    OpenTool(1);
    const std::string target = "02-1A-2B-3C-00-01";

    std::size_t mark = sim.LineCount();
    Configure(target, {.password = "wrong"});
    EXPECT_EQ(Outcome(sim, target, mark), "invalid_password");
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.size() == 1; }, 3000));
    EXPECT_EQ(messages[0].text, fl::text::kInvalidPassword.english);

    mark = sim.LineCount();
    Configure(target, {.ip = "10.1.0.40", .password = "pw"});
    EXPECT_EQ(Outcome(sim, target, mark), "reconfigured");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return table->RowCount() == 1 && table->RowText(0, fl::kColumnIp) == "10.1.0.40"; },
        5000));
}

// The old password is accepted once to set the new one, then refused, and the new one is accepted.
// The wait after the first change needs both conditions: the row count is already 1 before the
// reply, so alone it could pass at once and the next dialog might open with the seed from before
// the rescan.
TEST_F(ToolConfigureTest, AfterANewPasswordOnlyTheNewOneIsAccepted) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::SimProcess& sim = a.StartSim({"--count", "1", "--ip-base", "10.1.0.20", "--gateway",
                                            "10.1.0.1", "--password", "old", "--random-seed"});
    OpenTool(1);
    const std::string target = "02-1A-2B-3C-00-01";

    std::size_t mark = sim.LineCount();
    Configure(target, {.password = "old", .newPassword = "new"});
    EXPECT_EQ(Outcome(sim, target, mark), "reconfigured");
    // The reply clears the pending mark; the rescan brings the module back
    // with the seed it answers with now.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !table->RequestPending() && table->RowCount() == 1; }, 5000));

    // A fresh mark, so that the "reconfigured" line of the password change is not taken for the
    // answer to this attempt.
    mark = sim.LineCount();
    Configure(target, {.password = "old"});
    EXPECT_EQ(Outcome(sim, target, mark), "invalid_password");
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.size() == 1; }, 3000));
    EXPECT_EQ(messages[0].text, fl::text::kInvalidPassword.english);

    mark = sim.LineCount();
    Configure(target, {.password = "new"});
    EXPECT_EQ(Outcome(sim, target, mark), "reconfigured");
}

// Three simulated modules at .20, .21 and .22 moved up by one address from
// the window through the real library: configured one at a time, once the one
// before answered, from the far end so that no address is held twice
// meanwhile; each journalled, and listed at its new address in the end.
TEST_F(ToolConfigureTest, AssignAddressesMovesARowOfModulesUpOneAtATime) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::SimProcess& sim =
        a.StartSim({"--count", "3", "--ip-base", "10.1.0.20", "--gateway", "10.1.0.1"});
    OpenTool(3);
    const std::vector<std::string> macs = {"02-1A-2B-3C-00-01", "02-1A-2B-3C-00-02",
                                           "02-1A-2B-3C-00-03"};
    // The table must list the modules in the order of macs, because rows are selected by index
    // below and the requests are matched to macs by position.
    for (std::size_t row = 0; row < macs.size(); ++row)
        ASSERT_EQ(RowOf(macs[row]), static_cast<int>(row));
    answer.Cancel<fl::CChangeWarningDialog>();

    const std::size_t mark = sim.LineCount();
    std::vector<std::string> statuses;
    // Prepared before the menu is opened, since choosing the entry brings up this dialog while
    // RightClick is still running. Starting at .21, rows 0 to 2 get .21, .22 and .23. Working from
    // the end, 00-03 goes from .22 to .23, then 00-02 from .21 to .22, then 00-01 from .20 to .21,
    // so each target is free when its turn comes.
    answer.Next<fl::CAssignAddressesDialog>([&](fl::CAssignAddressesDialog& dialog) {
        dialog.findChild<fl::CIpAddressEdit*>(QStringLiteral("startAddressField"))
            ->SetAddress(fl::test::Ipv4(10, 1, 0, 21));
        dialog.findChild<fl::CIpAddressEdit*>(QStringLiteral("assignMaskField"))
            ->SetAddress(fl::test::Ipv4(255, 255, 255, 0));
        dialog.findChild<fl::CIpAddressEdit*>(QStringLiteral("assignGatewayField"))
            ->SetAddress(fl::test::Ipv4(10, 1, 0, 1));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("assignButton")),
                          Qt::LeftButton);
        // Waits for the run to begin before waiting for it to end; otherwise the second condition
        // could hold before anything had started. The longer limit covers three modules handled in
        // turn.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Running(); }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.Running(); }, 15000));
        for (int row = 0; row < dialog.RowCount(); ++row) {
            // Copied out while the dialog exists; the comparison is made after it has closed.
            statuses.push_back(
                dialog.RowText(row, fl::CAssignAddressesDialog::kColumnStatus).toStdString());
        }
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("assignCancelButton")),
                          Qt::LeftButton);
    });
    answer.Next<QMenu>([](QMenu& menu) { fl::test::ChooseMenuEntry(menu, "Assign addresses..."); });
    fl::test::SelectRows(*table, {0, 1, 2});
    // The click lands on row 1, inside the selection. The three statuses checked below show that
    // all selected rows were taken, not just the clicked one.
    fl::test::RightClick(*table, fl::test::CellCenter(*table, 1, fl::kColumnIp));
    ASSERT_EQ(answer.Seen<fl::CAssignAddressesDialog>(), 1);
    EXPECT_EQ(answer.Seen<fl::CChangeWarningDialog>(), 0);
    EXPECT_EQ(statuses, (std::vector<std::string>{"Reconfigured", "Reconfigured", "Reconfigured"}));

    // One request per module, the last row's first, each after the answer to the one before.
    const std::vector<std::string> requests = sim.Events("configure", {}, mark);
    ASSERT_EQ(requests.size(), 3u);
    for (std::size_t i = 0; i < macs.size(); ++i) {
        SCOPED_TRACE(macs[i]);
        // Requests run opposite to macs: for i = 0, requests[2] is the last one sent and belongs
        // to 00-01. The size check above keeps 2 - i within range.
        EXPECT_EQ(JsonValue(requests[2 - i], "mac"), macs[i]);
        EXPECT_EQ(JsonValue(requests[2 - i], "outcome"), "reconfigured");
        EXPECT_EQ(JsonValue(*sim.State(macs[i]), "ip"), "10.1.0." + std::to_string(21 + i));
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return table->RowCount() == 3 && RowOf(macs[0]) >= 0 &&
                   table->RowText(RowOf(macs[0]), fl::kColumnIp) == "10.1.0.21";
        },
        5000));
    const std::vector<fl::JournalEntry> journal = JournalEntries();
    ASSERT_EQ(journal.size(), 3u);
    for (std::size_t i = 0; i < macs.size(); ++i) {
        const fl::JournalEntry& entry = journal[2 - i];
        EXPECT_EQ(fl::FormatMac(entry.mac), macs[i]);
        EXPECT_EQ(entry.outcome, "Reconfigured");
        EXPECT_EQ(entry.before.ip, fl::test::Ipv4(10, 1, 0, static_cast<std::uint8_t>(20 + i)));
        EXPECT_EQ(entry.sent.ip, fl::test::Ipv4(10, 1, 0, static_cast<std::uint8_t>(21 + i)));
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(ToolConfigureTest, WinkReachesExactlyTheChosenModule) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::SimProcess& sim =
        a.StartSim({"--count", "3", "--ip-base", "10.1.0.20", "--gateway", "10.1.0.1"});
    OpenTool(3);
    const std::string target = "02-1A-2B-3C-00-02";
    const int row = RowOf(target);
    ASSERT_GE(row, 0);

    const std::size_t mark = sim.LineCount();
    // Must be in place before the right click, which returns only after the menu has been
    // answered, as the Seen check after it expects.
    answer.Always<QMenu>([](QMenu& menu) { fl::test::ChooseMenuEntry(menu, "Wink"); });
    fl::test::RightClick(*table, fl::test::CellCenter(*table, row, fl::kColumnIp));
    ASSERT_EQ(answer.Seen<QMenu>(), 1);

    EXPECT_TRUE(sim.WaitForEvent("wink", target, 2s, mark).has_value());
    QTest::qWait(200);  // time for a stray wink to arrive
    // The empty filter counts winks to all modules. Together with the one awaited for target, a
    // total of 1 means no other module got one and target did not get two.
    EXPECT_EQ(sim.Events("wink", {}, mark).size(), 1u);
    EXPECT_TRUE(sim.Events("configure", {}, mark).empty());
}

}  // namespace
