#include "ui/main_dialog.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/module_cells.h"
#include "core/module_export.h"
#include "core/module_table.h"
#include "core/strings.h"
#include "event_loop_wait.h"
#include "modal_answerer.h"
#include "platform/library_binding.h"
#include "scan_response_builder.h"
#include "standin_window_test.h"
#include "ui/about_dialog.h"
#include "ui/message_box.h"
#include "ui/module_event_message.h"
#include "ui/module_list_ctrl.h"

namespace {

using fl::CAboutDlg;
using fl::CMainDialog;
using fl::CModuleListCtrl;
using fl::ModuleEventMessage;

using fl::test::Ipv4;
using fl::test::ModuleAnswer;
using fl::test::Settle;
using fl::test::WaitUntil;

// The first argument of ModuleAnswer becomes the last MAC byte, so this is the module listed as
// 02-1A-2B-3C-4D-A1.
const MacAddress kMacA = ModuleAnswer(0xA1, 0).mac;
const MacAddress kMacB = ModuleAnswer(0xB2, 0).mac;
// What a spoofed answer may carry: no module has it, yet a datagram can.
const MacAddress kBroadcastMac{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};

// Counts the module events the window handles.
class ModuleEventCounter : public QObject {
  public:
    int handled = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == ModuleEventMessage::kType) ++handled;
        return false;
    }
};

// Reads the rows as the table shows them, sorted and filtered, so comparisons with it check the
// order too.
std::vector<std::string> Column(const CModuleListCtrl& list, int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < list.RowCount(); ++row) texts.push_back(list.RowText(row, column));
    return texts;
}

// The main window over the scripted stand-in library.
class MainDialogTest : public fl::test::StandinWindowTest {
  protected:
    void SetUp() override {
        StandinWindowTest::SetUp();
        // No adapter and no settings file: the library keeps its one endpoint.
        dialog.SetAdapterSource([](fl::AdapterSettings&) { return true; });
    }

    void Open() { WindowTest::Open(dialog); }

    // Waits until the stand-in has delivered every event and the window has
    // taken them; twice, for the answers to a scan the window sent meanwhile.
    void Deliver() {
        // A failed assertion in here ends only Deliver, and the calling test goes on to its next
        // line.
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(control_.waitDelivered(5000), 1);
            Settle();
        }
        // The window lists a burst once a look finds that no answer came
        // since the last, a pause after the one before.
        EXPECT_TRUE(WaitUntil([] { return control_.queuedAnswers() == 0; }));
        // An empty queue means the answers have been taken, not yet that they are listed, so the
        // window gets one more turn.
        Settle();
    }

    static std::string Calls() { return CallSequence(); }

    std::uint32_t CallCount(const char* name) { return control_.callCount(name); }
    CModuleListCtrl& table() { return *dialog.ModuleList(); }
    QPushButton* Button(const char* name) { return dialog.findChild<QPushButton*>(name); }

    // The row counts in the view as shown, so the same number can mean another module after
    // sorting or filtering.
    void SelectRow(int row) { table().setCurrentIndex(table().model()->index(row, 0)); }

    // Built before SetUp runs but not yet started, so modules can be scripted before Open sends
    // the first scan.
    CMainDialog dialog{library, Options()};
};

TEST_F(MainDialogTest, OpeningStartsTheLibraryAndListsTheModulesWithoutAScanClick) {
    // Added before Open, so that the scan sent at start-up finds both.
    const ScanResponse a = ModuleAnswer(0xA1, Ipv4(10, 0, 0, 10), "Gateway");
    const ScanResponse b = ModuleAnswer(0xB2, Ipv4(10, 0, 0, 2), "Sensor");
    control_.addModule(&a);
    control_.addModule(&b);
    Open();
    ASSERT_TRUE(WaitUntil([&] { return table().RowCount() == 2; }));

    EXPECT_EQ(dialog.windowTitle(), QString("Fendal Ladrin"));
    EXPECT_EQ(table().objectName(), QString("moduleTable"));
    ASSERT_NE(Button("scanButton"), nullptr);
    ASSERT_NE(Button("settingsButton"), nullptr);
    ASSERT_NE(Button("exitButton"), nullptr);
    EXPECT_TRUE(Button("scanButton")->isDefault());
    EXPECT_EQ(Button("exitButton")->text(), QString("Exit"));
    EXPECT_EQ(table().model()->headerData(6, Qt::Horizontal).toString(), QString("MAC"));

    EXPECT_EQ(Column(table(), fl::kColumnIp), (std::vector<std::string>{"10.0.0.2", "10.0.0.10"}));
    // With no adapter listed and no settings file, no VEMO_SetNetworkDevice call comes before
    // these three.
    EXPECT_EQ(
        Calls().rfind("VEMO_RegisterCallBackWithContext\nVEMO_Start\nVEMO_SendModuleScan\n", 0), 0u)
        << Calls();
    // One call for each of the two answers, with no further call to find the queue empty.
    EXPECT_EQ(CallCount("VEMO_GetResponse"), 2u);
    EXPECT_EQ(CallCount("DllGetVersion"), 0u);  // must exist, never called
    // The window reaches itself through the context it registered, not a global.
    void* context = nullptr;
    EXPECT_EQ(control_.registeredContextCallback(&context), &CMainDialog::ForwardModuleEvent);
    EXPECT_EQ(context, &dialog);
    EXPECT_EQ(control_.registeredCallback(), nullptr);
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainDialogTest, AModuleAnsweringTwiceKeepsItsFirstRowAndUnreadableAnswersAddNothing) {
    Open();
    const ScanResponse first = ModuleAnswer(0xA1, Ipv4(10, 0, 0, 1));
    // Same MAC, other address: the MAC decides that it is the same module, and the later address
    // is dropped.
    const ScanResponse second = ModuleAnswer(0xA1, Ipv4(10, 0, 0, 99));
    ScanResponse withoutMac = ModuleAnswer(0xC3, Ipv4(10, 0, 0, 3));
    // Without a valid MAC there is nothing to tell the module by, so the answer is taken from the
    // queue but not listed.
    withoutMac.mac_valid = 0;
    const ScanResponse other = ModuleAnswer(0xB2, Ipv4(10, 0, 0, 2));
    control_.postAnswer(&first);
    control_.postAnswer(&second);
    control_.postAnswer(&withoutMac);
    control_.postEvent(VEMO_EVENT_SCAN_ANSWER, &kMacB);  // no record queued for it
    control_.postAnswer(&other);
    Deliver();

    EXPECT_EQ(Column(table(), fl::kColumnIp), (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
    EXPECT_EQ(table().Records().size(), 2u);
    EXPECT_EQ(control_.queuedAnswers(), 0u);
    EXPECT_EQ(CallCount("VEMO_GetResponse"), 5u);  // one per event, the empty queue included
}

TEST_F(MainDialogTest, ScanEmptiesTheTableAndScansAgain) {
    const ScanResponse a = ModuleAnswer(0xA1, Ipv4(10, 0, 0, 1));
    // An added module answers each scan, unlike the posted answer below, which comes once. The
    // difference tells an emptied table from a kept one.
    control_.addModule(&a);
    Open();
    ASSERT_TRUE(WaitUntil([&] { return table().RowCount() == 1; }));
    const ScanResponse gone = ModuleAnswer(0xB2, Ipv4(10, 0, 0, 2));
    control_.postAnswer(&gone);  // answered once, not to the next scan
    Deliver();
    ASSERT_EQ(table().RowCount(), 2);
    // A request left pending here must not survive the scan.
    table().SetPendingRequest(kMacA);

    QTest::mouseClick(Button("scanButton"), Qt::LeftButton);
    // Checked before any waiting: the request is dropped within the click itself.
    EXPECT_FALSE(table().RequestPending());
    // One scan from opening and one from the click.
    EXPECT_EQ(CallCount("VEMO_SendModuleScan"), 2u);
    Deliver();
    EXPECT_EQ(Column(table(), fl::kColumnIp), (std::vector<std::string>{"10.0.0.1"}));
}

TEST_F(MainDialogTest, ConfigureAnswersCountOnlyForThePendingModule) {
    // Each case posts one event of the given kind for eventMac and states what must follow. A null
    // message means that no box may appear.
    struct Case {
        const char* name;
        bool pendingA;  // a configure request to A is pending
        std::int32_t kind;
        MacAddress eventMac;
        const char* message;  // shown under "Warning", or none
        bool rescans;
        bool stillPending;
    };
    // The MAC is what decides. With A pending, an event for B or for all ones leaves the request
    // open, while any kind for A ends it, even the unknown kind 9, which ends it without a box or
    // a rescan.
    const Case cases[] = {
        {"password refused for A", true, VEMO_EVENT_INVALID_PASSWORD, kMacA,
         fl::text::kInvalidPassword.english, false, false},
        {"configuration refused for A", true, VEMO_EVENT_INVALID_CONFIGURATION, kMacA,
         fl::text::kInvalidConfiguration.english, false, false},
        {"reconfigured A", true, VEMO_EVENT_RECONFIGURED, kMacA, nullptr, true, false},
        {"password refused for B", true, VEMO_EVENT_INVALID_PASSWORD, kMacB, nullptr, false, true},
        {"reconfigured B", true, VEMO_EVENT_RECONFIGURED, kMacB, nullptr, false, true},
        {"unknown kind for A", true, 9, kMacA, nullptr, false, false},
        {"password refused, nothing pending", false, VEMO_EVENT_INVALID_PASSWORD, kMacA, nullptr,
         false, false},
        {"configuration refused, nothing pending", false, VEMO_EVENT_INVALID_CONFIGURATION, kMacA,
         nullptr, false, false},
        {"reconfigured, nothing pending", false, VEMO_EVENT_RECONFIGURED, kMacA, nullptr, false,
         false},
        {"password refused for all ones, nothing pending", false, VEMO_EVENT_INVALID_PASSWORD,
         kBroadcastMac, nullptr, false, false},
        {"configuration refused for all ones, nothing pending", false,
         VEMO_EVENT_INVALID_CONFIGURATION, kBroadcastMac, nullptr, false, false},
        {"reconfigured all ones, nothing pending", false, VEMO_EVENT_RECONFIGURED, kBroadcastMac,
         nullptr, false, false},
        {"reconfigured all ones, A pending", true, VEMO_EVENT_RECONFIGURED, kBroadcastMac, nullptr,
         false, true},
    };
    const ScanResponse a = ModuleAnswer(0xA1, Ipv4(10, 0, 0, 1));
    control_.addModule(&a);
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lets the opening scan, or a rescan from the case before, finish first, so that its
        // answers don't mix with this case's rows.
        Deliver();
        // B is the marker for an emptied table, as it answers no scan. If it is still listed from
        // the case before, the repeat adds no row, so the count is 2 either way.
        const ScanResponse unasked = ModuleAnswer(0xB2, Ipv4(10, 0, 0, 2));
        control_.postAnswer(&unasked);  // gone from the table only by an emptying
        Deliver();
        ASSERT_EQ(table().RowCount(), 2);
        messages.clear();
        if (c.pendingA) {
            table().SetPendingRequest(kMacA);
        } else {
            // Ends what an earlier case may have left open, such as the refusals for B, which keep
            // A's request pending.
            table().EndPendingRequest();
        }
        // Counted anew for each case, since the record runs on through the whole loop.
        const std::uint32_t scans = CallCount("VEMO_SendModuleScan");

        control_.postEvent(c.kind, &c.eventMac);
        Deliver();

        if (c.message != nullptr) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, c.message);
            EXPECT_EQ(messages[0].caption, fl::text::kCaptionWarning.english);
            EXPECT_EQ(messages[0].icon, fl::MessageIcon::Exclamation);
        } else {
            EXPECT_TRUE(messages.empty());
        }
        EXPECT_EQ(CallCount("VEMO_SendModuleScan"), scans + (c.rescans ? 1u : 0u));
        // After the rescan only A, which answers every scan, is listed again.
        EXPECT_EQ(table().RowCount(), c.rescans ? 1 : 2);
        // False both for a request that has ended and for one that was never made, so this also
        // fits the cases with nothing pending.
        EXPECT_EQ(table().AnswersPendingRequest(kMacA), c.stillPending);

        // The same answer once more: nothing is pending for it any more.
        if (!c.stillPending) {
            // Only for cases that end without a request: the repeated event must bring neither a
            // second box nor a second rescan.
            messages.clear();
            control_.postEvent(c.kind, &c.eventMac);
            Deliver();
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(CallCount("VEMO_SendModuleScan"), scans + (c.rescans ? 1u : 0u));
        }
    }
}

TEST_F(MainDialogTest, AFloodOfSpoofedAnswersWithNothingPendingChangesNothing) {
    const ScanResponse a = ModuleAnswer(0xA1, Ipv4(10, 0, 0, 1));
    control_.addModule(&a);
    Open();
    Deliver();
    // B answers no scan, so its row would disappear if any of the events below caused a rescan.
    const ScanResponse unasked = ModuleAnswer(0xB2, Ipv4(10, 0, 0, 2));
    control_.postAnswer(&unasked);
    Deliver();
    ASSERT_EQ(table().RowCount(), 2);
    ModuleEventCounter counter;
    dialog.installEventFilter(&counter);
    const std::uint32_t scans = CallCount("VEMO_SendModuleScan");
    constexpr int kEach = 3000;
    for (int i = 0; i < kEach; ++i) {
        // Three kinds for two MACs make 6 events a turn, 18000 in all, which is the number awaited
        // below.
        for (const MacAddress* mac : {&kBroadcastMac, &kMacA}) {
            control_.postEvent(VEMO_EVENT_INVALID_PASSWORD, mac);
            control_.postEvent(VEMO_EVENT_RECONFIGURED, mac);
            control_.postEvent(VEMO_EVENT_INVALID_CONFIGURATION, mac);
        }
    }
    ASSERT_EQ(control_.waitDelivered(10000), 1);
    ASSERT_TRUE(WaitUntil([&] { return counter.handled >= 6 * kEach; }, 10000));
    dialog.removeEventFilter(&counter);

    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(CallCount("VEMO_SendModuleScan"), scans);
    EXPECT_EQ(table().RowCount(), 2);
    EXPECT_FALSE(table().RequestPending());

    // A real request still gets its one box.
    table().SetPendingRequest(kMacA);
    // The event for all ones comes first and must not use up the request. The first event for A
    // then brings the box, and the second finds nothing pending.
    control_.postEvent(VEMO_EVENT_INVALID_PASSWORD, &kBroadcastMac);
    control_.postEvent(VEMO_EVENT_INVALID_PASSWORD, &kMacA);
    control_.postEvent(VEMO_EVENT_INVALID_PASSWORD, &kMacA);
    Deliver();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, fl::text::kInvalidPassword.english);
    EXPECT_EQ(table().RowCount(), 2);
}

// The box's event loop goes on handling answers; the recorded box runs one too.
TEST_F(MainDialogTest, AnswersArrivingWhileAnAnswersBoxIsOpenOpenNoBoxInsideIt) {
    const ScanResponse a = ModuleAnswer(0xA1, Ipv4(10, 0, 0, 1));
    control_.addModule(&a);
    Open();
    Deliver();
    ModuleEventCounter counter;
    dialog.installEventFilter(&counter);
    const std::uint32_t scans = CallCount("VEMO_SendModuleScan");
    constexpr int kFlood = 3000;
    // Raised when a box opens and lowered when it closes, so a box opened inside another would
    // bring deepest to 2.
    int depth = 0;
    int deepest = 0;
    std::vector<int> rowsWhenShown;
    // Runs while the box counts as open. The waits inside it process events, as the loop of a real
    // box would.
    onMessage = [&] {
        rowsWhenShown.push_back(table().RowCount());
        deepest = std::max(deepest, ++depth);
        // Only the first box starts the flood. The second box runs this code too and would
        // otherwise start it again.
        if (messages.size() == 1) {
            // The event that opened this box may already be counted, so the wait below measures
            // from here.
            const int handledBefore = counter.handled;
            for (int i = 0; i < kFlood; ++i) {
                // A's request ended before its box came up, so these repeats find nothing pending
                // although that box is still open.
                control_.postEvent(VEMO_EVENT_INVALID_PASSWORD, &kMacA);  // answered already
                control_.postEvent(VEMO_EVENT_INVALID_CONFIGURATION, &kBroadcastMac);
                control_.postEvent(VEMO_EVENT_RECONFIGURED, &kBroadcastMac);
            }
            // A request to B, refused while the box is still open: its box comes after.
            table().SetPendingRequest(kMacB);
            // This one does match a pending request. Its box has to wait until the first has
            // closed, which is what deepest and the order of the messages prove.
            control_.postEvent(VEMO_EVENT_INVALID_CONFIGURATION, &kMacB);
            const ScanResponse b = ModuleAnswer(0xB2, Ipv4(10, 0, 0, 2));
            control_.postAnswer(&b);
            EXPECT_EQ(control_.waitDelivered(10000), 1);
            // Three events for each of 3000 turns, then the refusal for B and the announcement of
            // B's answer: 9002 in all.
            EXPECT_TRUE(WaitUntil([&] { return counter.handled - handledBefore >= 3 * kFlood + 2; },
                                  10000));
            // Listed while this box is open, once the window's look finds no newer answer.
            EXPECT_TRUE(WaitUntil([&] { return table().RowCount() == 2; }, 10000));
            Settle();
        }
        // Reached only after the flood has been handled, so a box opened by any of it would have
        // raised depth meanwhile.
        --depth;
    };
    table().SetPendingRequest(kMacA);
    control_.postEvent(VEMO_EVENT_INVALID_PASSWORD, &kMacA);
    ASSERT_TRUE(WaitUntil([&] { return messages.size() >= 2; }, 20000));
    Settle();
    dialog.removeEventFilter(&counter);

    // Two boxes were shown, one after the other and never one within the other.
    EXPECT_EQ(deepest, 1);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, fl::text::kInvalidPassword.english);
    EXPECT_EQ(messages[1].text, fl::text::kInvalidConfiguration.english);
    // The answer that came while the first box was open was listed meanwhile.
    EXPECT_EQ(rowsWhenShown, (std::vector<int>{1, 2}));
    // Nothing in the flood asked for a rescan: the reconfigured events were for a MAC with no
    // request.
    EXPECT_EQ(CallCount("VEMO_SendModuleScan"), scans);
    EXPECT_FALSE(table().RequestPending());
}

TEST_F(MainDialogTest, AFullTableDropsFurtherModulesAndSaysSoOnce) {
    Open();
    Deliver();
    // The counter runs from the start of the test, so later differences count only this flood.
    const std::uint32_t takesBefore = CallCount("VEMO_GetResponse");
    // 50 more than the table takes, enough to show that one message covers all the dropped
    // modules.
    const std::uint32_t answers = static_cast<std::uint32_t>(fl::kMaxListedModules) + 50;
    for (std::uint32_t i = 0; i < answers; ++i) {
        // Spreads i over the last three MAC bytes, and over the address in the same way, so no two
        // answers are alike. For i = 258 the MAC ends in 00-01-02 and the address is 10.0.1.2.
        ScanResponse answer = ModuleAnswer(0, Ipv4(10, i >> 16, (i >> 8) & 0xFF, i & 0xFF));
        answer.mac.bytes[3] = static_cast<std::uint8_t>(i >> 16);
        answer.mac.bytes[4] = static_cast<std::uint8_t>(i >> 8);
        answer.mac.bytes[5] = static_cast<std::uint8_t>(i);
        control_.postAnswer(&answer);
    }
    ASSERT_EQ(control_.waitDelivered(30000), 1);
    ASSERT_TRUE(
        WaitUntil([&] { return CallCount("VEMO_GetResponse") - takesBefore >= answers; }, 30000));
    // The last answer has been taken but may not be listed yet, and the message may still be on
    // its way.
    Settle();

    EXPECT_EQ(static_cast<std::size_t>(table().RowCount()), fl::kMaxListedModules);
    EXPECT_EQ(control_.queuedAnswers(), 0u) << "the answers past the limit are taken and dropped";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, fl::text::kModuleListCut.english);
    EXPECT_EQ(messages[0].caption, fl::text::kCaptionWarning.english);

    // A new scan starts a new list: cut again, told again.
    QTest::mouseClick(Button("scanButton"), Qt::LeftButton);
    // The click empties the table at once, before any new answer is handled.
    EXPECT_EQ(table().RowCount(), 0);
    // Cleared so that a message counted below can only come from the new list.
    messages.clear();
    // The condition includes the limit itself, so this sends one answer more than fits, the
    // smallest number that cuts the list. All share one address, and the MAC alone keeps them
    // apart.
    for (std::uint32_t i = 0; i <= fl::kMaxListedModules; ++i) {
        ScanResponse answer = ModuleAnswer(0, Ipv4(10, 0, 0, 1));
        answer.mac.bytes[3] = static_cast<std::uint8_t>(i >> 16);
        answer.mac.bytes[4] = static_cast<std::uint8_t>(i >> 8);
        answer.mac.bytes[5] = static_cast<std::uint8_t>(i);
        control_.postAnswer(&answer);
    }
    ASSERT_EQ(control_.waitDelivered(30000), 1);
    ASSERT_TRUE(WaitUntil([&] { return !messages.empty(); }, 30000));
    Settle();
    EXPECT_EQ(messages.size(), 1u);
}

// A burst of answers: the stand-in announces them all while the window thread
// waits, as a flood outruns the window.
TEST_F(MainDialogTest, ABurstOfAnswersGivesOneRowPerModuleWithFarFewerEventsThanAnswers) {
    Open();
    Deliver();
    ModuleEventCounter counter;
    dialog.installEventFilter(&counter);
    // Taken after Deliver, so the differences below leave out whatever opening caused.
    const std::uint32_t takesBefore = CallCount("VEMO_GetResponse");
    constexpr int kModules = 200;
    constexpr int kRounds = 10;  // each module answers ten times, its address changing
    for (int round = 0; round < kRounds; ++round) {
        for (int module = 0; module < kModules; ++module) {
            // The module number sets the last MAC byte and the round sets the third part of the
            // address, so each answer shows which round it came from.
            const ScanResponse answer = ModuleAnswer(
                static_cast<std::uint8_t>(module),
                Ipv4(10, 0, static_cast<unsigned>(round), static_cast<unsigned>(module)));
            control_.postAnswer(&answer);
        }
    }
    // Blocks the thread the window runs on, so all 2000 answers are queued before the window can
    // take the first.
    ASSERT_EQ(control_.waitDelivered(5000), 1);
    ASSERT_TRUE(WaitUntil(
        [&] { return CallCount("VEMO_GetResponse") - takesBefore >= kModules * kRounds; }));
    Settle();

    // Exactly one call for each answer: none is skipped, and no extra call looks into an empty
    // queue.
    EXPECT_EQ(CallCount("VEMO_GetResponse") - takesBefore, std::uint32_t{kModules * kRounds});
    EXPECT_EQ(control_.queuedAnswers(), 0u);
    ASSERT_EQ(table().RowCount(), kModules);
    // Every module keeps its first answer.
    for (const std::string& ip : Column(table(), fl::kColumnIp)) {
        // Round 0 gives 10.0.0.x and round 1 gives 10.0.1.x, so this prefix proves that the row
        // holds the first answer.
        EXPECT_EQ(ip.rfind("10.0.0.", 0), 0u) << ip;
    }
    EXPECT_GE(counter.handled, 1);
    // At most 100 events for 2000 answers: one event has to cover many answers, not one each.
    EXPECT_LE(counter.handled, kModules * kRounds / 20);
    dialog.removeEventFilter(&counter);
}

TEST_F(MainDialogTest, AReconfiguredEventAfterABurstEmptiesTheTableAfterThoseAnswersOnly) {
    const ScanResponse a = ModuleAnswer(0xA1, Ipv4(10, 0, 0, 1));
    // A answers the rescan too, so it is back in the table at the end while the burst before the
    // event is gone.
    control_.addModule(&a);
    Open();
    Deliver();
    ASSERT_EQ(table().RowCount(), 1);
    // Without this request the reconfigured event would be ignored and nothing would be emptied.
    table().SetPendingRequest(kMacA);
    const std::uint32_t takesBefore = CallCount("VEMO_GetResponse");
    constexpr int kBefore = 150;  // MACs ...-00 to ...-95, announced before the event
    constexpr int kAfter = 5;     // ...-C8 to ...-CC, announced after it
    for (int i = 0; i < kBefore; ++i) {
        const ScanResponse answer =
            ModuleAnswer(static_cast<std::uint8_t>(i), Ipv4(10, 1, 0, static_cast<unsigned>(i)));
        control_.postAnswer(&answer);
    }
    // Placed between two groups of answers. Though the window takes answers in bursts, it has to
    // keep this place: the 150 before it are listed and then emptied, the 5 after it stay.
    control_.postEvent(VEMO_EVENT_RECONFIGURED, &kMacA);
    for (int i = 0; i < kAfter; ++i) {
        const ScanResponse answer = ModuleAnswer(static_cast<std::uint8_t>(200 + i),
                                                 Ipv4(10, 2, 0, static_cast<unsigned>(i)));
        control_.postAnswer(&answer);
    }
    // The answers, then A's answer to the rescan.
    ASSERT_TRUE(WaitUntil(
        [&] { return CallCount("VEMO_GetResponse") - takesBefore >= kBefore + kAfter + 1; }));
    Deliver();

    // 150 answers before the event, 5 after it and A's answer to the rescan: 156 taken, including
    // those whose rows were emptied again.
    EXPECT_EQ(CallCount("VEMO_GetResponse") - takesBefore, std::uint32_t{kBefore + kAfter + 1});
    // The scan from opening and the one the event caused.
    EXPECT_EQ(CallCount("VEMO_SendModuleScan"), 2u);
    EXPECT_FALSE(table().RequestPending());
    EXPECT_EQ(
        Column(table(), fl::kColumnMac),
        (std::vector<std::string>{"02-1A-2B-3C-4D-A1", "02-1A-2B-3C-4D-C8", "02-1A-2B-3C-4D-C9",
                                  "02-1A-2B-3C-4D-CA", "02-1A-2B-3C-4D-CB", "02-1A-2B-3C-4D-CC"}));
    EXPECT_EQ(control_.queuedAnswers(), 0u);
}

TEST_F(MainDialogTest, ARefusedConfigurationAfterABurstWarnsWithTheAnswersBeforeItListed) {
    const std::pair<std::int32_t, const char*> refusals[] = {
        {VEMO_EVENT_INVALID_PASSWORD, fl::text::kInvalidPassword.english},
        {VEMO_EVENT_INVALID_CONFIGURATION, fl::text::kInvalidConfiguration.english},
    };
    Open();
    for (const auto& [kind, text] : refusals) {
        SCOPED_TRACE(text);
        // Clears the 60 rows of the round before. The same MACs come again, and left in the table
        // they would add no rows and spoil the count at the box.
        QTest::mouseClick(Button("scanButton"), Qt::LeftButton);  // nothing answers
        Deliver();
        ASSERT_EQ(table().RowCount(), 0);
        table().SetPendingRequest(kMacA);
        std::vector<int> rowsWhenShown;
        // Set anew in each round, so that it writes to this round's vector. It notes the number of
        // rows at the moment the box appears.
        onMessage = [&] { rowsWhenShown.push_back(table().RowCount()); };
        messages.clear();
        const std::uint32_t takesBefore = CallCount("VEMO_GetResponse");
        for (int i = 0; i < 60; ++i) {
            const ScanResponse answer = ModuleAnswer(static_cast<std::uint8_t>(i),
                                                     Ipv4(10, 1, 0, static_cast<unsigned>(i)));
            control_.postAnswer(&answer);
            // Posted after the answer with i = 49, so 50 answers come before the refusal and 10
            // after it.
            if (i == 49) control_.postEvent(kind, &kMacA);
        }
        ASSERT_TRUE(WaitUntil([&] { return CallCount("VEMO_GetResponse") - takesBefore >= 60; }));
        Deliver();

        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, text);
        EXPECT_EQ(messages[0].caption, fl::text::kCaptionWarning.english);
        EXPECT_EQ(messages[0].icon, fl::MessageIcon::Exclamation);
        // All 50 answers before the refusal are listed when the box comes up, and none of the 10
        // after it.
        EXPECT_EQ(rowsWhenShown, (std::vector<int>{50}));
        EXPECT_EQ(table().RowCount(), 60);
        EXPECT_FALSE(table().RequestPending());
    }
}

TEST_F(MainDialogTest, EscapeLeavesTheWindowOpen) {
    Open();
    // A plain QDialog closes on Escape, so the window has to hold this key back itself.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    Settle();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(CallCount("VEMO_Stop"), 0u);
}

TEST_F(MainDialogTest, ClosingEndsLikeOkWithoutTakingTheSelectionAndUnloadsTheLibrary) {
    const ScanResponse a = ModuleAnswer(0xA1, Ipv4(10, 0, 0, 1));
    control_.addModule(&a);
    Open();
    ASSERT_TRUE(WaitUntil([&] { return table().RowCount() == 1; }));
    // A row is selected, so the empty texts below come from the way of closing and not from a
    // missing selection.
    SelectRow(0);

    EXPECT_TRUE(dialog.close());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), CMainDialog::kOk);
    EXPECT_STREQ(dialog.SelectedIp(), "");
    EXPECT_STREQ(dialog.SelectedMac(), "");

    // Stopped last, and unloaded: the binding is empty.
    const std::string calls = Calls();
    // Compares the end of the record, so no library call may follow the stop.
    EXPECT_EQ(calls.substr(calls.size() - std::string("VEMO_Stop\n").size()), "VEMO_Stop\n");
    EXPECT_EQ(control_.isRunning(), 0);
    EXPECT_EQ(library.handle, nullptr);
    EXPECT_EQ(table().RowCount(), 0);
    // The window took its callback back before the stop: no later event can reach it.
    void* context = &dialog;
    // The context starts as the window's own address, so the null read afterwards was written by
    // this call and is not left over.
    EXPECT_EQ(control_.registeredContextCallback(&context), nullptr);
    EXPECT_EQ(context, nullptr);
    // The two lines must stand next to each other: taking the callback back is directly followed
    // by the stop.
    EXPECT_NE(calls.find("VEMO_RegisterCallBackWithContext\nVEMO_Stop\n"), std::string::npos)
        << calls;
}

TEST_F(MainDialogTest, ExitTakesTheSelectedRowsTextsAndEndsWithOk) {
    const ScanResponse a = ModuleAnswer(0xA1, Ipv4(10, 0, 0, 1));
    ScanResponse b = ModuleAnswer(0xB2, Ipv4(10, 0, 0, 2));
    b.ip_valid = 0;  // shows "N/A", which is what is handed over
    control_.addModule(&a);
    control_.addModule(&b);
    dialog.SetExitButtonText("OK");
    // exec() returns only when the window has closed, so the user's part is queued here and runs
    // inside its event loop. A failed assertion leaves only this lambda, and then nothing presses
    // Exit.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitUntil([&] { return table().RowCount() == 2; }));
        EXPECT_EQ(Button("exitButton")->text(), QString("OK"));
        SelectRow(0);  // "N/A" stands before every address
        QTest::mouseClick(Button("exitButton"), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), CMainDialog::kOk);
    EXPECT_STREQ(dialog.SelectedIp(), "N/A");
    // The MAC is b's, so the row with "N/A" was indeed the selected one.
    EXPECT_STREQ(dialog.SelectedMac(), "02-1A-2B-3C-4D-B2");
    EXPECT_EQ(CallCount("VEMO_Stop"), 1u);
}

TEST_F(MainDialogTest, ExitWithoutASelectedRowHandsOverEmptyTexts) {
    const ScanResponse a = ModuleAnswer(0xA1, Ipv4(10, 0, 0, 1));
    control_.addModule(&a);
    Open();
    ASSERT_TRUE(WaitUntil([&] { return table().RowCount() == 1; }));
    // A row is listed but none was chosen: the window must not take the first row of its own
    // accord.
    QTest::mouseClick(Button("exitButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), CMainDialog::kOk);
    EXPECT_STREQ(dialog.SelectedIp(), "");
    EXPECT_STREQ(dialog.SelectedMac(), "");
}

TEST_F(MainDialogTest, TheTableStretchesAndTheButtonsKeepTheirDistanceFromTheLowerRightCorner) {
    Open();
    struct Distances {
        int right, bottom, width, height;
    };
    // Adds position and size by hand because QRect::right() and bottom() lie one pixel short of
    // the edge. A button at x = 10 with width 80 ends at 90, and in a window 100 wide that leaves
    // 10.
    const auto distances = [&](QWidget* w) {
        const QRect g = w->geometry();
        return Distances{dialog.width() - (g.x() + g.width()),
                         dialog.height() - (g.y() + g.height()), g.width(), g.height()};
    };
    QWidget* buttons[] = {Button("settingsButton"), Button("scanButton"), Button("exitButton")};
    std::vector<Distances> before;
    // Measured at the opening size, and the sizes below are all compared with it.
    for (QWidget* b : buttons) before.push_back(distances(b));
    const QRect tableBefore = table().geometry();
    const Distances tableDistance = distances(&table());

    // The last size is below the minimum, so Qt holds the window at its smallest, and the checks
    // after the loop rely on that.
    for (const QSize size : {QSize(900, 520), QSize(700, 300), QSize(100, 50)}) {
        dialog.resize(size);
        Settle();
        SCOPED_TRACE(QString("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        for (std::size_t i = 0; i < 3; ++i) {
            const Distances now = distances(buttons[i]);
            EXPECT_EQ(now.right, before[i].right);
            EXPECT_EQ(now.bottom, before[i].bottom);
            EXPECT_EQ(now.width, before[i].width);
            EXPECT_EQ(now.height, before[i].height);
        }
        // With the upper left corner fixed and the distances to the right and bottom unchanged,
        // the table must take up all the added or lost space.
        EXPECT_EQ(table().geometry().topLeft(), tableBefore.topLeft());
        EXPECT_EQ(distances(&table()).right, tableDistance.right);
        EXPECT_EQ(distances(&table()).bottom, tableDistance.bottom);
    }
    // Never smaller than 194 x 130, nor than the controls need: at the
    // smallest size no button covers another or the filter, and all lie inside.
    EXPECT_EQ(dialog.size(), dialog.minimumSize());
    EXPECT_GE(dialog.minimumWidth(), 194);
    EXPECT_GE(dialog.minimumHeight(), 130);
    QWidget* filter = dialog.findChild<QWidget*>("moduleFilter");
    // The filter may sit inside another widget, so its corner is translated into the window's
    // coordinates before it is compared with the buttons.
    const QRect filterRect(filter->mapTo(&dialog, QPoint(0, 0)), filter->size());
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(buttons[i]->objectName().toStdString());
        EXPECT_TRUE(dialog.rect().contains(buttons[i]->geometry()));
        EXPECT_FALSE(buttons[i]->geometry().intersects(filterRect));
        // The first button has none before it, so the comparison of neighbours starts with the
        // second.
        if (i > 0) {
            EXPECT_FALSE(buttons[i]->geometry().intersects(buttons[i - 1]->geometry()));
        }
    }
}

// Gateway 10.0.0.10, Sensor 10.0.0.2, Sensor 192.168.1.5: two of three are sensors.
class MainDialogFilterTest : public MainDialogTest {
  protected:
    void SetUp() override {
        MainDialogTest::SetUp();
        for (const ScanResponse& module : modules) control_.addModule(&module);
    }
    QLineEdit* Filter() { return dialog.findChild<QLineEdit*>("moduleFilter"); }
    QString Count() { return dialog.findChild<QLabel*>("moduleCount")->text(); }

    // The modules differ in name and address, so a filter can pick by either: "sensor" finds two
    // and "192." finds one.
    const ScanResponse modules[3] = {ModuleAnswer(0xA1, Ipv4(10, 0, 0, 10), "Gateway"),
                                     ModuleAnswer(0xB2, Ipv4(10, 0, 0, 2), "Sensor"),
                                     ModuleAnswer(0xC3, Ipv4(192, 168, 1, 5), "Sensor")};
};

TEST_F(MainDialogFilterTest, CtrlFTypesTheFilterAndEscapeClearsItWithTheCountShown) {
    Open();
    ASSERT_TRUE(WaitUntil([&] { return table().RowCount() == 3; }));
    ASSERT_NE(Filter(), nullptr);
    EXPECT_EQ(Count(), QString("3 of 3 modules"));
    // The table keeps the place the layout gives it; the filter sits beside the buttons.
    EXPECT_LT(table().geometry().bottom(), Filter()->mapTo(&dialog, QPoint(0, 0)).y());
    // The filter's right edge, translated into the window's coordinates, has to end before the
    // first button starts.
    EXPECT_LT(Filter()->mapTo(&dialog, QPoint(Filter()->width(), 0)).x(),
              Button("settingsButton")->geometry().left());

    table().setFocus();
    // Sent to the table, which has the focus, so the shortcut has to work from outside the filter.
    QTest::keyClick(&table(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(Filter()->hasFocus());
    // Mixed case on purpose: the filter finds "Sensor" whatever the case.
    QTest::keyClicks(Filter(), "sENSor");
    EXPECT_EQ(Column(table(), fl::kColumnIp),
              (std::vector<std::string>{"10.0.0.2", "192.168.1.5"}));
    EXPECT_EQ(Count(), QString("2 of 3 modules"));
    // Typed after the text already there, giving "sENSor x", which no row contains. The total in
    // the count stays at 3.
    QTest::keyClicks(Filter(), " x");
    EXPECT_EQ(table().RowCount(), 0);
    EXPECT_EQ(Count(), QString("0 of 3 modules"));

    // Ctrl+F again selects the text, so typing replaces it.
    table().setFocus();
    QTest::keyClick(&table(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(Filter(), "10.0.0.1");
    EXPECT_EQ(Column(table(), fl::kColumnIp), (std::vector<std::string>{"10.0.0.10"}));

    // Escape from the table, too; the window stays open.
    table().setFocus();
    QTest::keyClick(&table(), Qt::Key_Escape);
    EXPECT_TRUE(Filter()->text().isEmpty());
    EXPECT_EQ(Column(table(), fl::kColumnIp),
              (std::vector<std::string>{"10.0.0.2", "10.0.0.10", "192.168.1.5"}));
    EXPECT_EQ(Count(), QString("3 of 3 modules"));
    // The filter is already empty this time, so Escape has nothing to clear and must still not
    // close the window.
    QTest::keyClick(Filter(), Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(MainDialogFilterTest, SortSelectionAndNewAnswersWorkOnTheFilteredRows) {
    Open();
    ASSERT_TRUE(WaitUntil([&] { return table().RowCount() == 3; }));
    QTest::keyClicks(Filter(), "sensor");
    SelectRow(0);                          // 10.0.0.2
    // The list is already sorted by address, so a click on the same column turns the order round.
    table().OnColumnClick(fl::kColumnIp);  // descending
    EXPECT_EQ(Column(table(), fl::kColumnIp),
              (std::vector<std::string>{"192.168.1.5", "10.0.0.2"}));
    // The selected module has moved from row 0 to row 1, and the selection went with it.
    EXPECT_EQ(table().RowText(table().SelectedRow(), fl::kColumnMac), "02-1A-2B-3C-4D-B2");
    EXPECT_EQ(table().RecordAt(0).ip, Ipv4(192, 168, 1, 5));

    // A matching answer sorts in among the kept rows, another is counted and hidden.
    const ScanResponse sensor = ModuleAnswer(0xD4, Ipv4(10, 0, 0, 50), "Sensor");
    const ScanResponse relay = ModuleAnswer(0xE5, Ipv4(10, 0, 0, 60), "Relay");
    control_.postAnswer(&sensor);
    control_.postAnswer(&relay);
    Deliver();
    EXPECT_EQ(Column(table(), fl::kColumnIp),
              (std::vector<std::string>{"192.168.1.5", "10.0.0.50", "10.0.0.2"}));
    // Both new modules raise the total to 5, but only the sensor joins the rows shown.
    EXPECT_EQ(Count(), QString("3 of 5 modules"));
    EXPECT_EQ(table().RowText(table().SelectedRow(), fl::kColumnMac), "02-1A-2B-3C-4D-B2");

    // Cleared, every row is back in the same order, the selection with its row.
    Filter()->clear();
    EXPECT_EQ(Column(table(), fl::kColumnIp),
              (std::vector<std::string>{"192.168.1.5", "10.0.0.60", "10.0.0.50", "10.0.0.10",
                                        "10.0.0.2"}));
    EXPECT_EQ(table().RowText(table().SelectedRow(), fl::kColumnMac), "02-1A-2B-3C-4D-B2");

    // A scan keeps the filter for the rows it brings.
    QTest::keyClicks(Filter(), "192.");
    QTest::mouseClick(Button("scanButton"), Qt::LeftButton);
    Deliver();
    EXPECT_EQ(Column(table(), fl::kColumnIp), (std::vector<std::string>{"192.168.1.5"}));
    // The two posted answers don't come again after the scan, so the total is back to the three
    // added modules.
    EXPECT_EQ(Count(), QString("1 of 3 modules"));
}

TEST_F(MainDialogFilterTest, ExitHandsOverTheSelectedRowOfTheFilteredView) {
    dialog.SetExitButtonText("OK");
    // Queued before exec(), which blocks until Exit is pressed in here.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitUntil([&] { return table().RowCount() == 3; }));
        QTest::keyClicks(Filter(), "192.168");
        ASSERT_EQ(table().RowCount(), 1);
        SelectRow(0);  // the whole list's row 0 is 10.0.0.2
        QTest::mouseClick(Button("exitButton"), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), CMainDialog::kOk);
    EXPECT_STREQ(dialog.SelectedIp(), "192.168.1.5");
    EXPECT_STREQ(dialog.SelectedMac(), "02-1A-2B-3C-4D-C3");
}

// Ten thousand rows, the window sorted by MAC, the list exported: the bytes
// vemo's listing and writer give for the same answers.
TEST_F(MainDialogTest, ExportOfTenThousandRowsIsWhatVemoWritesForThem) {
    std::vector<ScanResponse> answers;
    for (unsigned i = 0; i < 10'000; ++i) {
        ScanResponse r = ModuleAnswer(0, Ipv4(10, 1 + i % 7, (i / 7) % 256, i % 251),
                                      i % 3 == 0 ? "Gateway, Pro" : "IO \"Node\"");
        // Two bytes are enough to give 10,000 answers a MAC each; i = 300 ends in 01-2C.
        r.mac.bytes[4] = static_cast<std::uint8_t>(i >> 8);
        r.mac.bytes[5] = static_cast<std::uint8_t>(i);
        answers.push_back(r);
    }
    Open();
    for (const ScanResponse& answer : answers) control_.postAnswer(&answer);
    ASSERT_TRUE(WaitUntil([&] { return table().RowCount() == 10'000; }, 60'000));
    // Puts the window into a chosen order before the export. The expected bytes come from
    // ListInExportOrder, so the file must not depend on how the window is sorted.
    table().SortByColumn(false, fl::kColumnMac);

    fl::test::ModalAnswerer answer;
    const std::string path = configHome_ + "/ten-thousand.csv";
    // Queued before ExportList, which opens the file dialog and waits for its answer.
    fl::test::AnswerFileDialogWith(answer, path);
    table().ExportList();
    std::ifstream in(path, std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Compared inside EXPECT_TRUE, so a failure does not print two texts of 10,000 rows each.
    EXPECT_TRUE(written == fl::FormatModuleCsv(fl::ListInExportOrder(answers)));
    // One line end for each of the 10,000 rows and one more line, so no name broke a row and none
    // is missing.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 10'001);
}

TEST_F(MainDialogTest, TheAboutEntryOpensTheAboutBox) {
    Open();
    QString title;
    fl::test::ModalAnswerer answer;
    // Queued before F1 is pressed, as the key press returns only once the box has been closed by
    // accept().
    answer.Next<CAboutDlg>([&](CAboutDlg& about) {
        title = about.windowTitle();
        about.accept();
    });
    QTest::keyClick(&dialog, Qt::Key_F1);
    EXPECT_EQ(title, QString(fl::text::kAboutTitle.english));
    EXPECT_TRUE(messages.empty());
    const QList<QAction*> actions = dialog.actions();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0]->text(), QString(fl::text::kAboutEntry.english));
    // With this policy Qt builds the context menu from the window's actions, so the one About
    // entry is also what a right click offers.
    EXPECT_EQ(dialog.contextMenuPolicy(), Qt::ActionsContextMenu);
}

// Libraries that can't be used: the window says why, ends with Cancel before
// it is shown, and leaves nothing loaded or bound.
TEST(MainDialogLibraryCheck, AWrongOrDamagedLibraryEndsTheWindowWithCancel) {
    struct Case {
        const char* path;
        const char* text;
        const char* caption;
        fl::MessageIcon icon;
    };
    // Two kinds of failure: the first five paths bring the version warning, the missing file
    // included, and the last three bring the loading error.
    const Case cases[] = {
        {FL_STANDIN_PATH_STANDIN_V2050, fl::text::kIncorrectLibraryVersion.english,
         fl::text::kCaptionWarning.english, fl::MessageIcon::Exclamation},
        {FL_STANDIN_PATH_STANDIN_V3100, fl::text::kIncorrectLibraryVersion.english,
         fl::text::kCaptionWarning.english, fl::MessageIcon::Exclamation},
        {FL_STANDIN_PATH_STANDIN_TWO_PARTS, fl::text::kIncorrectLibraryVersion.english,
         fl::text::kCaptionWarning.english, fl::MessageIcon::Exclamation},
        {FL_STANDIN_PATH_STANDIN_NO_NOTE, fl::text::kIncorrectLibraryVersion.english,
         fl::text::kCaptionWarning.english, fl::MessageIcon::Exclamation},
        {"/nonexistent/libvemo.so.2", fl::text::kIncorrectLibraryVersion.english,
         fl::text::kCaptionWarning.english, fl::MessageIcon::Exclamation},
        {FL_STANDIN_PATH_STANDIN_NO_WINK, fl::text::kErrorLoadingLibrary.english,
         fl::text::kCaptionError.english, fl::MessageIcon::Error},
        {FL_STANDIN_PATH_STANDIN_NO_GETVERSION, fl::text::kErrorLoadingLibrary.english,
         fl::text::kCaptionError.english, fl::MessageIcon::Error},
        {FL_STANDIN_PATH_STANDIN_NO_CONTEXT_CALLBACK, fl::text::kErrorLoadingLibrary.english,
         fl::text::kCaptionError.english, fl::MessageIcon::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<fl::ShownMessage> messages;
        bool shownWhileAsked = false;
        // The callback is handed to the constructor, before the window's address can be taken by
        // name, so it goes through this pointer, which is filled in right after.
        const QWidget* window = nullptr;  // set before the window can ask
        fl::LibraryBinding library;
        CMainDialog dialog(library, {c.path, [&](const fl::ShownMessage& shown) {
                                         messages.push_back(shown);
                                         // Read at the moment of the message, because after exec()
                                         // the window is hidden in either case.
                                         shownWhileAsked = window->isVisible();
                                     }});
        window = &dialog;

        EXPECT_EQ(dialog.exec(), CMainDialog::kCancel);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, c.text);
        EXPECT_EQ(messages[0].caption, c.caption);
        EXPECT_EQ(messages[0].icon, c.icon);
        EXPECT_FALSE(shownWhileAsked);
        EXPECT_FALSE(dialog.isVisible());
        // Nothing bound, so nothing can be called; the file is not (or no longer) loaded.
        EXPECT_EQ(library.handle, nullptr);
        // The single entry points have to be cleared too, as a pointer left behind would lead into
        // an unloaded library.
        EXPECT_EQ(library.stop, nullptr);
        EXPECT_EQ(library.getResponse, nullptr);
        // RTLD_NOLOAD loads nothing and gives a handle only if the library is still in the
        // process, so null proves that it is gone.
        EXPECT_EQ(::dlopen(c.path, RTLD_NOW | RTLD_NOLOAD), nullptr);
    }
}

TEST(MainDialogLibraryCheck, AnyBuildOfVersionTwoOneAndTheCommaFormPass) {
    for (const char* path : {FL_STANDIN_PATH_STANDIN_V2190, FL_STANDIN_PATH_STANDIN_COMMA}) {
        SCOPED_TRACE(path);
        std::vector<fl::ShownMessage> messages;
        fl::LibraryBinding library;
        {
            // Lives in an inner block, so the window is destroyed while the binding is still there
            // to be checked.
            CMainDialog dialog(
                library, {path, [&](const fl::ShownMessage& shown) { messages.push_back(shown); }});
            // Runs only the start-up and its library check. The window is never closed here, so
            // the unbinding seen below is the work of its destructor.
            EXPECT_TRUE(dialog.OnInitDialog());
            EXPECT_NE(library.handle, nullptr);
        }
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(library.handle, nullptr);  // unbound when the window went
    }
}

}  // namespace
