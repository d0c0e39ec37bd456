// The tool's main window with the real discovery library on veth segments:
// the adapter chosen in the Settings dialog is the only one scanned, also
// after a restart, and the DHCP switch reaches a real client.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/module_cells.h"
#include "core/strings.h"
#include "dhcp_request.h"
#include "event_loop_wait.h"
#include "tool_window_test.h"
#include "topology.h"
#include "udp_socket.h"
#include "ui/main_dialog.h"
#include "ui/message_box.h"
#include "ui/module_list_ctrl.h"
#include "ui/settings_dialog.h"

namespace {

using fl::CSettings;

using namespace std::chrono_literals;
using namespace std::string_literals;
using fl::test::ConfirmSettings;
using fl::test::ExpectRows;
using fl::test::ListedMacs;
using fl::test::Tick;
using fl::test::WaitUntil;

// Opens the real main window, changes settings through its dialog and checks the results from
// outside: the MACs listed, the bytes of the settings file, the exit code of a DHCP client and the
// message boxes gathered in messages. ConfirmSettings hands the open dialog to a callback, and the
// window then acts on what the callback left set. Each test makes its topology before its window,
// so the window goes first when the test ends. Where port 67 matters, a socket of the test's own
// holds it or shows it free.
class ToolSettingsNetTest : public fl::test::ToolWindowTest {
  protected:
    // Binary mode and the iterator pair keep the zero byte the file holds. A missing file gives an
    // empty string, so the comparison fails with a readable message.
    std::string SettingsFile() const {
        std::ifstream in(configHome_ + "/Ostrel/Tessary Ladrin/settings.dat", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(ToolSettingsNetTest, TheChosenAdapterAloneIsScannedAndTheChoiceOutlivesARestart) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::Segment& b = topo->AddSegment("b", "10.2.0");
    a.StartSim({"--count", "2", "--ip-base", "10.1.0.20"});
    b.StartSim({"--count", "1", "--mac-prefix", "02-BB", "--ip-base", "10.2.0.20"});
    const std::set<std::string> macsOfA{"02-1A-2B-3C-00-01", "02-1A-2B-3C-00-02"};

    auto window = OpenWindow();
    WaitUntil([&] { return ListedMacs(*window).size() == 3; }, 5000);
    const std::set<std::string> first = ListedMacs(*window);
    ASSERT_EQ(first.size(), 3u) << "both segments answer the first scan";
    EXPECT_TRUE(std::includes(first.begin(), first.end(), macsOfA.begin(), macsOfA.end()));

    ConfirmSettings(*window, [&](CSettings* settings) {
        Tick(settings, "useSpecificAdapter");
        ASSERT_GE(fl::test::ChooseAdapter(settings, a.host_interface()), 0) << a.host_interface();
    });
    ExpectRows(*window, macsOfA);
    EXPECT_EQ(SettingsFile(), "KZT\0"s + a.host_address());

    window.reset();  // the tool ends; a new run reads the file
    window = OpenWindow();
    ExpectRows(*window, macsOfA);
    EXPECT_TRUE(messages.empty());

    // Back to every adapter.
    ConfirmSettings(*window, [](CSettings* settings) { Tick(settings, "useSpecificAdapter"); });
    WaitUntil([&] { return ListedMacs(*window).size() == 3; }, 5000);
    EXPECT_EQ(ListedMacs(*window).size(), 3u);
    EXPECT_EQ(SettingsFile(), "KZT\0"s);
}

TEST_F(ToolSettingsNetTest, TheDhcpSwitchStartsAResponderARealClientGetsItsAddressFrom) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& segment = topo->AddSegment("d", "10.77.0");
    segment.PrepareDhcpClient("02:1a:2b:3c:4d:07");

    auto window = OpenWindow();
    ConfirmSettings(*window, [](CSettings* settings) { Tick(settings, "enableDhcp"); });
    EXPECT_TRUE(window->DhcpResponderEnabled());
    EXPECT_TRUE(messages.empty());

    // With -n and -q the client ends either way, with 0 only after a lease. The script /bin/true
    // leaves the interface as it is.
    const fl::test::RunResult client =
        segment.Run({"/usr/bin/busybox", "udhcpc", "-i", "eth0", "-f", "-q", "-n", "-t", "5", "-T",
                     "1", "-s", "/bin/true"},
                    false, 20s);
    EXPECT_EQ(client.exit_code, 0) << client.error_text;

    // Ending the window stops the responder's worker and frees the port.
    window.reset();
    EXPECT_NO_THROW(fl::test::UdpSocket{67});
}

// A module asking for an address another module leased gets none, and the
// window's notice line says which and why.
TEST_F(ToolSettingsNetTest, AModuleTheDhcpServerGaveNoAddressIsNamedInTheNoticeLine) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& client = topo->AddSegment("d", "10.77.0");
    fl::test::Segment& other = topo->AddSegment("o", "10.78.0");
    client.PrepareDhcpClient("02:1a:2b:3c:4d:05");

    auto window = OpenWindow();
    auto* notice = window->findChild<QLabel*>("noticeLine");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isHidden());
    ConfirmSettings(*window, [](CSettings* settings) { Tick(settings, "enableDhcp"); });
    ASSERT_TRUE(window->DhcpResponderEnabled());
    const fl::test::RunResult leased =
        client.Run({"/usr/bin/busybox", "udhcpc", "-i", "eth0", "-f", "-q", "-n", "-t", "5", "-T",
                    "1", "-s", "/bin/true"},
                   false, 20s);
    EXPECT_EQ(leased.exit_code, 0) << leased.error_text;
    EXPECT_TRUE(notice->isHidden()) << notice->text().toStdString();

    fl::test::BroadcastDhcpFrom(other,
                                fl::test::DhcpRequestFor({0x02, 0x1A, 0x2B, 0x3C, 0x99, 0x05}, 5));
    const QString expected = QStringLiteral(
        "DHCP server: no address for 02-1A-2B-3C-99-05: it asked for 10.200.1.5, which is leased "
        "to 02-1A-2B-3C-4D-05; it is given 10.200.1.6");
    WaitUntil([&] { return notice->text() == expected; }, 5000);
    EXPECT_EQ(notice->text(), expected);
    EXPECT_EQ(notice->toolTip(), expected);
    EXPECT_FALSE(notice->isHidden());
    EXPECT_TRUE(messages.empty());
}

// Counts the queued calls delivered to an object.
class QueuedCallCounter : public QObject {
  public:
    int count = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MetaCall) ++count;
        return QObject::eventFilter(watched, event);
    }
};

// A flood of requests the server refuses while the window is busy: the
// notice line shows the newest refusal, and the window is handed the notices
// through one queued call, not one per request.
TEST_F(ToolSettingsNetTest, AFloodOfRefusalsQueuesOneNoticeForTheWindow) {
    constexpr int kRequests = 3000;
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& other = topo->AddSegment("o", "10.78.0");
    const fl::test::DhcpClientPort port(other);
    auto window = OpenWindow();
    auto* notice = window->findChild<QLabel*>("noticeLine");
    ASSERT_NE(notice, nullptr);
    ConfirmSettings(*window, [](CSettings* settings) { Tick(settings, "enableDhcp"); });
    ASSERT_TRUE(window->DhcpResponderEnabled());
    QCoreApplication::sendPostedEvents();
    QueuedCallCounter counter;
    window->installEventFilter(&counter);

    // Each asks for an address that is not its own, 10.200.1.10 and up: a NAK
    // and a refusal each. The window's thread handles no event meanwhile.
    // Sent a hundred at a time, each hundred answered before the next: all
    // at once overflowed the server's socket on a busy machine.
    constexpr int kAtOnce = 100;
    int naks = 0;
    for (int i = 0; i < kRequests; ++i) {
        const auto request = fl::test::DhcpRequestFor({0x02, 0x1A, 0x2B, 0x3C, 0x99, 0x05},
                                                      static_cast<std::uint8_t>(10 + i % 200));
        for (int tries = 0; !port.Send(request); ++tries) {
            ASSERT_LT(tries, 1000) << "request " << i << " can't be sent";
            std::this_thread::sleep_for(1ms);
        }
        if ((i + 1) % kAtOnce != 0) continue;
        while (naks <= i && port.Receive(3s)) ++naks;
        ASSERT_EQ(naks, i + 1) << "waited for a NAK to every request up to " << i;
    }

    QCoreApplication::sendPostedEvents();
    window->removeEventFilter(&counter);
    const int last = 10 + (kRequests - 1) % 200;
    EXPECT_EQ(
        notice->text(),
        QStringLiteral("DHCP server: no address for 02-1A-2B-3C-99-05: it asked for "
                       "10.200.1.%1, which is not the one it is given; it is given 10.200.1.5")
            .arg(last));
    EXPECT_LE(counter.count, 2) << "queued calls to the window for " << kRequests << " refusals";
}

TEST_F(ToolSettingsNetTest, APortTakenShowsTheFailureOnceAndTheSwitchStaysOn) {
    FL_TOPOLOGY_OR_SKIP(topo);
    const fl::test::UdpSocket holder(67);

    auto window = OpenWindow();
    ConfirmSettings(*window, [](CSettings* settings) { Tick(settings, "enableDhcp"); });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, fl::text::kDhcpInitFailed.english);
    EXPECT_EQ(messages[0].caption, fl::text::kProgramName);
    EXPECT_EQ(messages[0].icon, fl::MessageIcon::Exclamation);
    EXPECT_TRUE(window->DhcpResponderEnabled());

    bool shownOn = false;
    ConfirmSettings(*window, [&](CSettings* settings) {
        shownOn = settings->findChild<QCheckBox*>("enableDhcp")->isChecked();
    });
    EXPECT_TRUE(shownOn);
    EXPECT_EQ(messages.size(), 1u) << "an OK that leaves it on opens nothing again";

    ConfirmSettings(*window, [](CSettings* settings) { Tick(settings, "enableDhcp"); });
    EXPECT_FALSE(window->DhcpResponderEnabled());
    EXPECT_EQ(messages.size(), 1u);
}

}  // namespace
