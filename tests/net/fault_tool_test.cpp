// The tool's main window (offscreen, in this process) with the real library
// under faults: a flood on the port, an adapter that vanishes and returns, a
// port held by another program, a hand-off port nobody listens on, a settings
// folder that can't be written and library files that are cut off or no ELF.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/tool_app.h"
#include "core/module_cells.h"
#include "core/receive_buffer_check.h"
#include "core/strings.h"
#include "core/window_notices.h"
#include "event_loop_wait.h"
#include "fault_probes.h"
#include "modal_answerer.h"
#include "packet_capture.h"
#include "platform/library_binding.h"
#include "platform/udp_drop_count.h"
#include "settings/adapter_trouble.h"
#include "spoofer.h"
#include "tool_flood.h"
#include "tool_window_test.h"
#include "topology.h"
#include "udp_socket.h"
#include "ui/main_dialog.h"
#include "ui/message_box.h"
#include "ui/module_list_ctrl.h"
#include "ui/settings_dialog.h"

namespace {

using fl::CMainDialog;
using fl::CModuleListCtrl;
using fl::CSettings;

using namespace std::chrono_literals;
using fl::test::ConfirmSettings;
using fl::test::ExpectRows;
using fl::test::SimulatedMacs;
using fl::test::Tick;
using fl::test::WaitUntil;
namespace fs = std::filesystem;

std::set<std::string> Union(std::initializer_list<std::set<std::string>> sets) {
    std::set<std::string> all;
    for (const auto& set : sets) all.insert(set.begin(), set.end());
    return all;
}

void ClickScan(CMainDialog& window) {
    QTest::mouseClick(window.findChild<QPushButton*>("scanButton"), Qt::LeftButton);
}

class FaultToolTest : public fl::test::ToolWindowTest {};

TEST_F(FaultToolTest, FloodOfGarbageAndAnswersEndsWithOneRowPerModuleAndAResponsiveWindow) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    auto window = OpenWindow();
    const fl::test::ToolFloodResult r = fl::test::FloodTheWindow(*window, library, a, 1, 10s, 60s);
    EXPECT_GT(r.sent.answers, 5000u);
    EXPECT_TRUE(r.drained) << "events still on their way";
    // One row per module; garbage, over-long and empty datagrams add none.
    EXPECT_EQ(r.rows, 5000u);
    EXPECT_EQ(r.left_queued, 0) << "records the window never took";
    // One posted event per answer used to stall timers and input for seconds
    // (1.5 s with two senders, 39.7 s with four); a sound window ticks every
    // 25 ms or so, and gaps up to 150 ms were seen on a machine under heavy
    // load. Half a second sits with a threefold margin between the two.
    EXPECT_LT(r.largest_gap_ms, 500.0) << "the window's event loop stalled";
    // What stays is what the rows need.
    EXPECT_LT(r.heap_after - r.heap_before, r.rows_need + 2 * 1048576u);
    EXPECT_LT(r.rss_after, r.rss_before + r.rows_need + 8 * 1048576u);
    EXPECT_TRUE(messages.empty());
}

TEST_F(FaultToolTest, SpoofedConfigureAnswersWithNothingPendingLeaveBoxesRowsAndScansAlone) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::SimProcess& sim = a.StartSim({"--count", "3", "--ip-base", "10.1.0.20"});
    auto window = OpenWindow();
    ExpectRows(*window, SimulatedMacs(1, 3));
    const std::size_t mark = sim.LineCount();
    {
        const fl::test::Spoofer spoofer(
            a, {"Invalid Password: FF-FF-FF-FF-FF-FF", "Reconfigured: FF-FF-FF-FF-FF-FF",
                "Invalid Configuration: FF-FF-FF-FF-FF-FF", "Reconfigured: 02-1A-2B-3C-00-01",
                "Invalid Password: 02-1A-2B-3C-00-02"});
        WaitUntil([&] { return spoofer.Sent() >= 6000; }, 20000);
        EXPECT_GE(spoofer.Sent(), 6000u);
    }
    QTest::qWait(300);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(fl::test::ListedMacs(*window), SimulatedMacs(1, 3));
    EXPECT_TRUE(sim.Events("scan", {}, mark).empty()) << "the window scanned again";
    EXPECT_FALSE(window->ModuleList()->RequestPending());
}

TEST_F(FaultToolTest, ExitDuringAFloodStopsTheLibraryPromptlyAndDropsWhatIsOnItsWay) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    auto window = OpenWindow();
    fl::test::FloodSender flood(a.netns_fd(), fl::test::Segment::kInterface);
    ASSERT_TRUE(flood.WaitStarted()) << flood.error();
    WaitUntil([&] { return window->ModuleList()->RowCount() >= 1000; }, 10000);
    QTest::qWait(500);
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(window->findChild<QPushButton*>("exitButton"), Qt::LeftButton);
    const qint64 exitMs = clock.elapsed();
    std::printf("Exit during the flood (stop and unload included): %lld ms\n",
                static_cast<long long>(exitMs));
    EXPECT_LT(exitMs, 100);
    EXPECT_EQ(library.handle, nullptr);
    // Events posted before the stop find no window to deliver to; the flood goes on.
    QTest::qWait(300);
    window.reset();
    QTest::qWait(100);
    flood.Stop();
    EXPECT_TRUE(messages.empty());
}

// With the receive buffer the kernel grants at the stock cap (the shim linked
// into this test imitates it), a flood right after a scan overflows it: the
// notice line says how many datagrams were dropped and what raises the limit.
TEST_F(FaultToolTest, AnswersDroppedForAFullReceiveBufferAreCountedInTheNoticeLine) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    constexpr int kStockCap = 212992;
    ASSERT_EQ(setenv("FL_TEST_RCVBUF_CAP", std::to_string(kStockCap).c_str(), 1), 0);
    auto window = OpenWindow();
    unsetenv("FL_TEST_RCVBUF_CAP");
    const std::int32_t granted = library.getReceiveBufferSize();
    ASSERT_EQ(granted, 2 * kStockCap) << "the shim did not cap the library's buffer";
    EXPECT_EQ(Notices(*window),
              std::vector<std::string>{fl::ReceiveBufferWarning(granted).English()})
        << "the small buffer is told, once, at start";

    const std::optional<std::uint64_t> before = fl::ReadUdpReceiveBufferErrors();
    ASSERT_TRUE(before) << "/proc/net/snmp has no RcvbufErrors";
    ClickScan(*window);
    {
        // More senders than the library's one receive thread can keep up with.
        fl::test::FloodSenders flood(a, 12);
        ASSERT_TRUE(flood.error().empty()) << flood.error();
        // Until the kernel drops some, within the window's 5 s watch after the
        // scan: on a busy machine the senders may need a while to outrun it.
        const bool overflowed = WaitUntil(
            [&] {
                const std::optional<std::uint64_t> now = fl::ReadUdpReceiveBufferErrors();
                return now && *now > *before;
            },
            3500);
        QTest::qWait(300);
        flood.Stop();
        ASSERT_TRUE(overflowed) << "the flood overflowed nothing within 3.5 s of the scan";
    }
    const std::string lead = "the kernel dropped ";
    const auto dropNotice = [&]() -> std::string {
        for (const std::string& notice : Notices(*window)) {
            if (notice.find(lead) != std::string::npos) return notice;
        }
        return {};
    };
    ASSERT_TRUE(WaitUntil([&] { return !dropNotice().empty(); }, 6000))
        << "no notice of dropped answers within the 5 s watch after the scan";
    // The count settles once the flood is over and the watch has looked again.
    QTest::qWait(1200);
    const std::optional<std::uint64_t> after = fl::ReadUdpReceiveBufferErrors();
    ASSERT_TRUE(after);
    ASSERT_GT(*after, *before) << "the flood overflowed nothing";
    std::printf("datagrams dropped during the flood: %llu\n",
                static_cast<unsigned long long>(*after - *before));
    const std::string notice = dropNotice();
    EXPECT_EQ(notice, fl::DroppedAnswersNotice(*after - *before, granted).English()) << notice;
    EXPECT_NE(notice.find("net.core.rmem_max"), std::string::npos);
    EXPECT_TRUE(messages.empty()) << "no box";
}

TEST_F(FaultToolTest, AdapterThatVanishesAndReturnsIsListedAgainAfterSettingsOk) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::Segment& b = topo->AddSegment("b", "10.2.0");
    a.StartSim({"--count", "2", "--ip-base", "10.1.0.20"});
    b.StartSim({"--count", "2", "--ip-base", "10.2.0.20", "--mac-start", "101"});
    const std::set<std::string> all = Union({SimulatedMacs(1, 2), SimulatedMacs(101, 2)});

    const std::set<pid_t> threadsBefore = fl::test::ThreadIds();
    auto window = OpenWindow();
    ExpectRows(*window, all);
    std::vector<pid_t> added;
    for (pid_t tid : fl::test::ThreadIds()) {
        if (!threadsBefore.count(tid)) added.push_back(tid);
    }
    auto cpuOfAdded = [&] {
        std::chrono::milliseconds sum{0};
        for (pid_t tid : added) sum += fl::test::ThreadCpuTime(tid);
        return sum;
    };

    topo->UnplugSegment(a);
    ClickScan(*window);
    ExpectRows(*window, SimulatedMacs(101, 2));
    // Idle again: the library's and the window's threads use next to no CPU.
    const auto cpuStart = cpuOfAdded();
    QTest::qWait(1000);
    const auto cpuUsed = cpuOfAdded() - cpuStart;
    std::printf(
        "threads started with the window: %zu, their CPU over 1 s without the adapter: %lld ms\n",
        added.size(), static_cast<long long>(cpuUsed.count()));
    EXPECT_LT(cpuUsed, 50ms);

    // Settings OK while it is gone: its endpoint can't be opened, it takes no
    // slot, and the adapter after it is still used. The user is told which and
    // why, in the notice line.
    EXPECT_TRUE(Notices(*window).empty());
    ConfirmSettings(*window);
    ExpectRows(*window, SimulatedMacs(101, 2));
    EXPECT_EQ(Notices(*window),
              std::vector<std::string>{std::string(fl::text::kAdaptersUnusable.english) + "\n" +
                                       a.host_interface() + " (" + a.host_address() +
                                       "): no adapter has the address " + a.host_address() +
                                       " any more"});
    EXPECT_TRUE(messages.empty()) << "no box";
    ClickScan(*window);
    ExpectRows(*window, SimulatedMacs(101, 2));

    // Back under its old name and address: Settings OK opens the endpoints again.
    topo->ReplugSegment(a);
    ConfirmSettings(*window);
    ExpectRows(*window, all);
    EXPECT_EQ(Notices(*window).size(), 1u) << "nothing more to say";
}

// The notice the window shows when these adapters' port is taken: each
// adapter named, then once who may hold the port.
std::string PortTakenMessage(const std::vector<const fl::test::Segment*>& segments) {
    std::string message = fl::text::kAdaptersUnusable.english;
    for (const fl::test::Segment* segment : segments) {
        message += "\n" + segment->host_interface() + " (" + segment->host_address() +
                   "): UDP port 3250 is in use on " + segment->host_address();
    }
    return message + "\n" + std::string(fl::text::kPortInUseHint.english);
}

TEST_F(FaultToolTest, PortHeldOnOneAdapterIsNamedOnceAndTheAdaptersAfterItAreScanned) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::Segment& b = topo->AddSegment("b", "10.2.0");
    fl::test::Segment& c = topo->AddSegment("c", "10.3.0");
    a.StartSim({"--count", "2", "--ip-base", "10.1.0.20"});
    b.StartSim({"--count", "2", "--ip-base", "10.2.0.20", "--mac-start", "101"});
    c.StartSim({"--count", "2", "--ip-base", "10.3.0.20", "--mac-start", "201"});
    const std::set<std::string> aAndC = Union({SimulatedMacs(1, 2), SimulatedMacs(201, 2)});
    auto holder = std::make_unique<fl::test::UdpSocket>(3250, b.host_interface());

    // Adapters fl-a, fl-b, fl-c: fl-b can't be opened, fl-c takes the slot it left.
    // In the notice line; no box over a window not shown yet.
    auto window = OpenWindow();
    ExpectRows(*window, aAndC);
    EXPECT_TRUE(messages.empty()) << "no box";
    EXPECT_EQ(Notices(*window), std::vector<std::string>{PortTakenMessage({&b})});
    ClickScan(*window);
    ExpectRows(*window, aAndC);
    EXPECT_EQ(Notices(*window).size(), 1u) << "said once, not at every scan";

    holder.reset();
    ConfirmSettings(*window);
    ExpectRows(*window, Union({SimulatedMacs(1, 2), SimulatedMacs(101, 2), SimulatedMacs(201, 2)}));
    EXPECT_EQ(Notices(*window).size(), 1u);
    EXPECT_TRUE(messages.empty());
}

TEST_F(FaultToolTest, ASecondInstanceSaysThatThePortIsInUseOnEveryAdapter) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::Segment& b = topo->AddSegment("b", "10.2.0");
    a.StartSim({"--count", "1", "--ip-base", "10.1.0.20"});
    b.StartSim({"--count", "1", "--ip-base", "10.2.0.20", "--mac-start", "101"});
    // The first instance: the tool itself, started as a user would.
    auto first = topo->SpawnInHost({FL_TOOL_PATH});
    ASSERT_TRUE(WaitUntil(
        [&] {
            return fl::ProbeAdapterTrouble(a.host_address()) == fl::AdapterTrouble::PortInUse &&
                   fl::ProbeAdapterTrouble(b.host_address()) == fl::AdapterTrouble::PortInUse;
        },
        20000))
        << "the first instance never opened its endpoints";

    // Both adapters named in one notice, the hint at the other instance said once.
    auto window = OpenWindow();
    ExpectRows(*window, {});
    EXPECT_TRUE(messages.empty()) << "no box";
    const std::vector<std::string> notices = Notices(*window);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], PortTakenMessage({&a, &b}));
    const std::string other = "another instance of Fendal Ladrin";
    EXPECT_NE(notices[0].find(other), std::string::npos);
    EXPECT_EQ(notices[0].find(other), notices[0].rfind(other)) << "the hint once";

    first.reset();  // the first instance ends
    ConfirmSettings(*window);
    ExpectRows(*window, Union({SimulatedMacs(1, 1), SimulatedMacs(101, 1)}));
    EXPECT_EQ(Notices(*window).size(), 1u);
    EXPECT_TRUE(messages.empty());
}

TEST_F(FaultToolTest, HandOffToAPortNobodyListensOnEndsNormally) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    a.StartSim({"--count", "1", "--ip-base", "10.1.0.20"});
    // A port that was free a moment ago and has no socket now.
    std::uint16_t port = 0;
    {
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port = ntohs(address.sin_port);
        close(fd);
    }
    fl::test::PacketCapture loopback("lo");
    const std::string portText = std::to_string(port);
    const char* argv[] = {"fendal-ladrin", "SOCKETCOMM", portText.c_str()};
    bool pressed = false;
    fl::test::ModalAnswerer answer;
    answer.Next<CMainDialog>([&](CMainDialog& window) {
        WaitUntil([&] { return window.ModuleList()->RowCount() == 1; }, 5000);
        CModuleListCtrl* table = window.ModuleList();
        const QPoint row = table->visualRect(table->model()->index(0, fl::kColumnMac)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row);
        QTest::mouseClick(window.findChild<QPushButton*>("exitButton"), Qt::LeftButton);
        pressed = true;
    });
    fl::CToolApp tool(library, Options());
    EXPECT_EQ(tool.InitInstance(3, argv), 0);
    EXPECT_TRUE(pressed);
    std::vector<std::string> handedOff;
    for (const fl::test::CapturedDatagram& d : loopback.Take()) {
        if (d.destination_port == port) handedOff.push_back(d.payload);
    }
    ASSERT_EQ(handedOff.size(), 1u) << "the datagram goes out once, listener or not";
    EXPECT_EQ(
        handedOff[0],
        "<SELECTED_IP>10.1.0.20</SELECTED_IP>\n<SELECTED_MAC>02-1A-2B-3C-00-01</SELECTED_MAC>");
    EXPECT_TRUE(messages.empty());
}

// Folders the settings file can't be written into, even by root.
struct UnwritableCase {
    const char* name;
    const char* blockedPath;  // made a regular file (or a folder) below the config folder
    bool asFolder;
};

TEST_F(FaultToolTest, UnwritableSettingsFolderKeepsTheChoiceForThisRun) {
    const UnwritableCase cases[] = {
        {"a file where the folder should be", "Ostrel", false},
        {"a file where the subfolder should be", "Ostrel/Tessary Ladrin", false},
        {"a folder where the file should be", "Ostrel/Tessary Ladrin/settings.dat", true},
    };
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::Segment& b = topo->AddSegment("b", "10.2.0");
    a.StartSim({"--count", "1", "--ip-base", "10.1.0.20"});
    b.StartSim({"--count", "1", "--ip-base", "10.2.0.20", "--mac-start", "101"});
    for (const UnwritableCase& item : cases) {
        SCOPED_TRACE(item.name);
        fs::remove_all(configHome_);
        const fs::path blocked = fs::path(configHome_) / item.blockedPath;
        fs::create_directories(blocked.parent_path());
        if (item.asFolder) {
            fs::create_directories(blocked);
        } else {
            std::ofstream(blocked) << "in the way";
        }
        auto window = OpenWindow();
        ExpectRows(*window, Union({SimulatedMacs(1, 1), SimulatedMacs(101, 1)}));
        // Broadcast from adapter b only.
        ConfirmSettings(*window, [&](CSettings* settings) {
            Tick(settings, "useSpecificAdapter");
            ASSERT_GE(fl::test::ChooseAdapter(settings, b.host_interface()), 0)
                << b.host_interface();
        });
        ExpectRows(*window, SimulatedMacs(101, 1));
        ClickScan(*window);
        ExpectRows(*window, SimulatedMacs(101, 1));
        EXPECT_TRUE(messages.empty());
        window.reset();
        // Nothing was written in the way, and a new run broadcasts from every adapter.
        EXPECT_EQ(fs::is_directory(blocked), item.asFolder);
        EXPECT_FALSE(fs::exists(blocked / "settings.dat"));
        window = OpenWindow();
        ExpectRows(*window, Union({SimulatedMacs(1, 1), SimulatedMacs(101, 1)}));
    }
}

// A library file that is cut off or no ELF at all.
std::string MakeDamagedCopy(const std::string& folder, const char* name, std::size_t keep,
                            const char* replacement) {
    std::string path = folder + "/" + name + "/libvemo.so.2";
    fs::create_directories(fs::path(path).parent_path());
    if (replacement != nullptr) {
        std::ofstream(path, std::ios::binary) << replacement;
        return path;
    }
    fs::copy_file(FL_VEMO_LIBRARY_FILE, path);
    fs::resize_file(path, keep);
    return path;
}

TEST_F(FaultToolTest, CutOffOrNonElfLibraryIsRefusedAndTheWindowEndsWithCancel) {
    const std::size_t size = fs::file_size(FL_VEMO_LIBRARY_FILE);
    struct Case {
        const char* name;
        std::size_t keep;
        const char* replacement;
    };
    const Case cases[] = {
        {"empty", 0, nullptr},
        {"ELF header cut", 20, nullptr},
        {"first page only", 4096, nullptr},
        {"half", size / 2, nullptr},
        {"last byte missing", size - 1, nullptr},
        {"a text file", 0, "this is no shared library\n"},
        {"a script", 0, "#!/bin/sh\nexit 0\n"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        messages.clear();
        libraryPath = MakeDamagedCopy(configHome_, item.name == nullptr ? "x" : item.name,
                                      item.keep, item.replacement);
        CMainDialog window(library, Options());
        EXPECT_EQ(window.exec(), CMainDialog::kCancel);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, fl::text::kIncorrectLibraryVersion.english);
        EXPECT_EQ(messages[0].caption, fl::text::kCaptionWarning.english);
        EXPECT_EQ(library.handle, nullptr);
    }
}

}  // namespace
