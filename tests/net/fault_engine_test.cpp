// The library under faults, through its exports on veth topologies with
// simulated modules: an adapter that vanishes and comes back, a port held by
// another program, a flood of garbage and answers, and thousands of start,
// stop, load and unload cycles with endpoints open.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fault_probes.h"
#include "topology.h"
#include "udp_socket.h"
#include "vemo_exports.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using fl::test::MacText;
using fl::test::SimulatedMacs;

// The callback is a plain function: what it saw lives here.
struct EventLog {
    std::mutex mutex;
    std::set<std::string> macs;
    std::uint64_t events = 0;

    void Clear() {
        std::lock_guard lock(mutex);
        macs.clear();
        events = 0;
    }
    std::set<std::string> Macs() {
        std::lock_guard lock(mutex);
        return macs;
    }
};
EventLog g_log;

void RecordEvent(std::int32_t kind, const MacAddress* mac) {
    if (kind != VEMO_EVENT_SCAN_ANSWER) return;
    std::lock_guard lock(g_log.mutex);
    g_log.macs.insert(MacText(*mac));
    ++g_log.events;
}

// Waits until the callback has seen every MAC of wanted.
bool WaitForMacs(const std::set<std::string>& wanted, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        const std::set<std::string> seen = g_log.Macs();
        if (std::includes(seen.begin(), seen.end(), wanted.begin(), wanted.end())) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

// The library loaded, with endpoints on a (slot 0) and b (slot 1) and its
// events recorded.
void OpenEndpointsAndRecord(const fl::test::VemoExports& vemo, const fl::test::Segment& a,
                            const fl::test::Segment& b) {
    ASSERT_EQ(vemo.error(), "");
    ASSERT_EQ(vemo.SetNetworkDevice(0, a.host_address().c_str()), 1);
    ASSERT_EQ(vemo.SetNetworkDevice(1, b.host_address().c_str()), 1);
    vemo.RegisterCallBack(&RecordEvent);
}

// The thread VEMO_Start adds to the process.
pid_t StartAndFindReceiveThread(const fl::test::VemoExports& vemo) {
    const std::set<pid_t> before = fl::test::ThreadIds();
    if (vemo.Start() != 1) return -1;
    std::this_thread::sleep_for(20ms);
    for (pid_t tid : fl::test::ThreadIds()) {
        if (!before.count(tid)) return tid;
    }
    return -1;
}

std::chrono::milliseconds CpuOverOneSecond(pid_t tid, const char* when) {
    const auto start = fl::test::ThreadCpuTime(tid);
    std::this_thread::sleep_for(1s);
    const auto used = fl::test::ThreadCpuTime(tid) - start;
    std::printf("receive thread CPU over 1 s %s: %lld ms\n", when,
                static_cast<long long>(used.count()));
    return used;
}

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// An idle receive thread waits for its sockets; 50 ms in a second would be a loop.
constexpr auto kIdleCpuPerSecond = 50ms;

class FaultEngineTest : public ::testing::Test {
  protected:
    void SetUp() override { g_log.Clear(); }
};

TEST_F(FaultEngineTest, AdapterThatVanishesMidScanAndReturnsIsFoundOnceReopened) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::Segment& b = topo->AddSegment("b", "10.2.0");
    // Segment a answers late, so its answers are in flight when its adapter goes.
    a.StartSim({"--count", "3", "--ip-base", "10.1.0.20", "--answer-delay-ms", "300"});
    b.StartSim({"--count", "2", "--ip-base", "10.2.0.20", "--mac-start", "101"});
    const std::set<std::string> macs_a = SimulatedMacs(1, 3);
    const std::set<std::string> macs_b = SimulatedMacs(101, 2);

    fl::test::VemoExports vemo;
    ASSERT_NO_FATAL_FAILURE(OpenEndpointsAndRecord(vemo, a, b));
    const pid_t receiver = StartAndFindReceiveThread(vemo);
    ASSERT_GT(receiver, 0);
    ASSERT_EQ(vemo.SendModuleScan(), 1);
    std::set<std::string> all = macs_a;
    all.insert(macs_b.begin(), macs_b.end());
    ASSERT_TRUE(WaitForMacs(all, 3s));

    // Gone while the scan is in flight: segment a's answers never arrive.
    g_log.Clear();
    vemo.SendModuleScan();
    topo->UnplugSegment(a);
    EXPECT_TRUE(WaitForMacs(macs_b, 2s));
    std::this_thread::sleep_for(500ms);  // past segment a's answer delay
    EXPECT_EQ(g_log.Macs(), macs_b);
    EXPECT_LT(CpuOverOneSecond(receiver, "after the adapter went mid-scan"), kIdleCpuPerSecond);

    // Sending through the vanished adapter fails; the other one still sends and hears.
    g_log.Clear();
    EXPECT_EQ(vemo.SendModuleScan(), 0);
    EXPECT_TRUE(WaitForMacs(macs_b, 2s));
    EXPECT_LT(CpuOverOneSecond(receiver, "after a scan through the vanished adapter"),
              kIdleCpuPerSecond);

    // Back with its name and address, but as a new interface: the old endpoint
    // stays tied to the one that went, so the segment is heard only once the
    // endpoints are opened again.
    topo->ReplugSegment(a);
    ASSERT_EQ(vemo.SetNetworkDevice(0, a.host_address().c_str()), 1);
    ASSERT_EQ(vemo.SetNetworkDevice(1, b.host_address().c_str()), 1);
    g_log.Clear();
    EXPECT_EQ(vemo.SendModuleScan(), 1);
    EXPECT_TRUE(WaitForMacs(all, 3s));
    EXPECT_LT(CpuOverOneSecond(receiver, "after the adapter returned"), kIdleCpuPerSecond);

    // Every record announced is still there to take, one per event.
    vemo.Stop();
    ScanResponse record{};
    std::uint64_t taken = 0;
    while (vemo.GetResponse(&record) == 1) ++taken;
    EXPECT_GT(taken, 0u);
}

TEST_F(FaultEngineTest, PortHeldOnOneAdapterEndsTheSlotsThereAndTheRestWorks) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::Segment& b = topo->AddSegment("b", "10.2.0");
    fl::test::Segment& c = topo->AddSegment("c", "10.3.0");
    a.StartSim({"--count", "2", "--ip-base", "10.1.0.20"});
    b.StartSim({"--count", "2", "--ip-base", "10.2.0.20", "--mac-start", "101"});
    fl::test::SimProcess& sim_c =
        c.StartSim({"--count", "2", "--ip-base", "10.3.0.20", "--mac-start", "201"});

    // Another program's socket on port 3250 of adapter b, no sharing asked for.
    auto holder = std::make_unique<fl::test::UdpSocket>(3250, b.host_interface());

    fl::test::VemoExports vemo;
    ASSERT_EQ(vemo.error(), "");
    EXPECT_EQ(vemo.SetNetworkDevice(0, a.host_address().c_str()), 1);
    EXPECT_EQ(vemo.SetNetworkDevice(1, b.host_address().c_str()), 0);
    // Slot 2 lies beyond the one open endpoint now.
    EXPECT_EQ(vemo.SetNetworkDevice(2, c.host_address().c_str()), 0);
    vemo.RegisterCallBack(&RecordEvent);
    ASSERT_EQ(vemo.Start(), 1);
    const std::size_t mark_c = sim_c.LineCount();
    EXPECT_EQ(vemo.SendModuleScan(), 1);
    EXPECT_TRUE(WaitForMacs(SimulatedMacs(1, 2), 3s));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(g_log.Macs(), SimulatedMacs(1, 2));
    EXPECT_TRUE(sim_c.Events("scan", {}, mark_c).empty()) << "segment c was scanned";

    // Once the other program lets go, the same calls open all three.
    holder.reset();
    EXPECT_EQ(vemo.SetNetworkDevice(1, b.host_address().c_str()), 1);
    EXPECT_EQ(vemo.SetNetworkDevice(2, c.host_address().c_str()), 1);
    g_log.Clear();
    EXPECT_EQ(vemo.SendModuleScan(), 1);
    std::set<std::string> all = SimulatedMacs(1, 2);
    for (const auto& macs : {SimulatedMacs(101, 2), SimulatedMacs(201, 2)})
        all.insert(macs.begin(), macs.end());
    EXPECT_TRUE(WaitForMacs(all, 3s));
}

// Senders on segment's side: more than the receive thread can take, so its
// socket never runs dry while they send.
class Flood {
  public:
    Flood(const fl::test::Segment& segment, int senders, fl::test::FloodMix mix = {})
        : senders_(segment, senders, mix) {}
    const std::string& error() const { return senders_.error(); }
    fl::test::FloodCounts Stop() {
        const fl::test::FloodCounts sum = senders_.Stop();
        std::printf("flood: %llu datagrams sent (%llu answers)\n",
                    static_cast<unsigned long long>(sum.Total()),
                    static_cast<unsigned long long>(sum.answers));
        return sum;
    }

  private:
    fl::test::FloodSenders senders_;
};

constexpr int kFloodSenders = 3;

TEST_F(FaultEngineTest, FloodNeverHoldsUpStopAndTheQueueStillMatchesTheEvents) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::Segment& b = topo->AddSegment("b", "10.2.0");
    b.StartSim({"--count", "2", "--ip-base", "10.2.0.20", "--mac-start", "101"});

    fl::test::VemoExports vemo;
    ASSERT_NO_FATAL_FAILURE(OpenEndpointsAndRecord(vemo, a, b));
    const pid_t receiver = StartAndFindReceiveThread(vemo);
    ASSERT_GT(receiver, 0);

    Flood flood(a, kFloodSenders);
    ASSERT_EQ(flood.error(), "");
    // The receive thread is busy now (which shows the measure of the idle tests works).
    EXPECT_GT(CpuOverOneSecond(receiver, "during the flood"), kIdleCpuPerSecond);
    // Stopped and started again every half second of a ten-second flood.
    std::vector<double> stop_ms;
    const auto end = Clock::now() + 10s;
    while (Clock::now() < end) {
        std::this_thread::sleep_for(500ms);
        const auto stop_start = Clock::now();
        EXPECT_EQ(vemo.Stop(), 1);
        stop_ms.push_back(MillisecondsSince(stop_start));
        ASSERT_EQ(vemo.Start(), 1);
    }
    flood.Stop();
    ASSERT_FALSE(stop_ms.empty());
    const double worst = *std::max_element(stop_ms.begin(), stop_ms.end());
    std::printf("during the flood: %zu VEMO_Stop calls, the longest %.2f ms\n", stop_ms.size(),
                worst);
    EXPECT_LT(worst, 100.0);

    // After the flood the engine still works for the segment beside it, and
    // the queue holds exactly what was announced since the start.
    std::this_thread::sleep_for(200ms);
    vemo.Stop();
    g_log.Clear();
    ASSERT_EQ(vemo.Start(), 1);  // drops what the flood left queued
    EXPECT_EQ(vemo.SendModuleScan(), 1);
    EXPECT_TRUE(WaitForMacs(SimulatedMacs(101, 2), 3s));
    vemo.Stop();
    ScanResponse record{};
    std::uint64_t left = 0;
    while (vemo.GetResponse(&record) == 1) ++left;
    EXPECT_EQ(left, g_log.events) << "queued records and announced events differ";
    EXPECT_EQ(vemo.GetResponse(&record), 0);
}

// A caller that takes nothing while one module's answer floods in: the
// queue stops at its cap, and every record it holds had its event.
TEST_F(FaultEngineTest, ATakerFallenBehindAFloodFindsAtMostTheCapQueuedEachWithItsEvent) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::VemoExports vemo;
    ASSERT_EQ(vemo.error(), "");
    ASSERT_EQ(vemo.SetNetworkDevice(0, a.host_address().c_str()), 1);
    vemo.RegisterCallBack(&RecordEvent);
    ASSERT_EQ(vemo.Start(), 1);
    Flood flood(a, kFloodSenders, {.distinct_macs = 1, .answers_only = true});
    ASSERT_EQ(flood.error(), "");
    const auto announced = [] {
        std::lock_guard lock(g_log.mutex);
        return g_log.events;
    };
    const auto end = Clock::now() + 20s;
    while (announced() < VEMO_MAX_QUEUED_ANSWERS && Clock::now() < end) {
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_GE(announced(), VEMO_MAX_QUEUED_ANSWERS) << "the flood's answers did not arrive";
    // The flood goes on a while with the queue full.
    std::this_thread::sleep_for(500ms);
    vemo.Stop();
    flood.Stop();
    ScanResponse record{};
    std::uint64_t queued = 0;
    while (vemo.GetResponse(&record) == 1) ++queued;
    EXPECT_EQ(queued, announced()) << "queued records and announced events differ";
    EXPECT_EQ(queued, VEMO_MAX_QUEUED_ANSWERS);
    EXPECT_EQ(MacText(record.mac), fl::test::FloodMacText(0));
}

// The window thread takes one record per event and sends scans while the
// receive thread works: neither may wait long for the engine lock.
TEST_F(FaultEngineTest, DuringAFloodOtherCallsGetTheEngineLockPromptly) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::VemoExports vemo;
    ASSERT_EQ(vemo.error(), "");
    ASSERT_EQ(vemo.SetNetworkDevice(0, a.host_address().c_str()), 1);
    vemo.RegisterCallBack(&RecordEvent);
    ASSERT_EQ(vemo.Start(), 1);
    Flood flood(a, kFloodSenders);
    ASSERT_EQ(flood.error(), "");
    std::this_thread::sleep_for(200ms);

    double longest_take_ms = 0;
    double longest_scan_ms = 0;
    int empty_takes = 0;
    ScanResponse record{};
    const auto end = Clock::now() + 5s;
    while (Clock::now() < end) {
        std::this_thread::sleep_for(100ms);
        auto start = Clock::now();
        if (vemo.GetResponse(&record) != 1) ++empty_takes;  // the queue is never empty here
        longest_take_ms = std::max(longest_take_ms, MillisecondsSince(start));
        start = Clock::now();
        vemo.SendModuleScan();
        longest_scan_ms = std::max(longest_scan_ms, MillisecondsSince(start));
    }
    flood.Stop();
    std::printf(
        "during the flood: the longest VEMO_GetResponse %.2f ms (%d gave 0), "
        "the longest VEMO_SendModuleScan %.2f ms\n",
        longest_take_ms, empty_takes, longest_scan_ms);
    EXPECT_EQ(empty_takes, 0) << "records left behind: the lock wasn't had within a second";
    EXPECT_LT(longest_take_ms, 100.0);
    EXPECT_LT(longest_scan_ms, 100.0);
}

TEST_F(FaultEngineTest, ThousandStartStopCyclesWithEndpointsOpenLeaveNoDescriptor) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::Segment& b = topo->AddSegment("b", "10.2.0");
    b.StartSim({"--count", "1", "--ip-base", "10.2.0.20", "--mac-start", "101"});
    fl::test::VemoExports vemo;
    ASSERT_NO_FATAL_FAILURE(OpenEndpointsAndRecord(vemo, a, b));
    // The first start opens what the engine keeps for its life.
    ASSERT_EQ(vemo.Start(), 1);
    vemo.Stop();
    const std::size_t descriptors = fl::test::OpenDescriptorCount();
    const std::size_t threads = fl::test::ThreadIds().size();
    for (int cycle = 0; cycle < 1000; ++cycle) {
        ASSERT_EQ(vemo.Start(), 1) << "cycle " << cycle;
        // Every tenth cycle carries a scan and its answer through.
        if (cycle % 10 == 0) vemo.SendModuleScan();
        ASSERT_EQ(vemo.Stop(), 1);
    }
    EXPECT_EQ(fl::test::OpenDescriptorCount(), descriptors);
    EXPECT_EQ(fl::test::ThreadIds().size(), threads);
    // And it still works.
    g_log.Clear();
    ASSERT_EQ(vemo.Start(), 1);
    vemo.SendModuleScan();
    EXPECT_TRUE(WaitForMacs(SimulatedMacs(101, 1), 3s));
}

TEST_F(FaultEngineTest, ThousandLoadUnloadCyclesWithEndpointsOpenLeaveNoDescriptor) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::Segment& b = topo->AddSegment("b", "10.2.0");
    b.StartSim({"--count", "1", "--ip-base", "10.2.0.20", "--mac-start", "101"});
    // A first load and unload, so what the loader keeps after it isn't counted.
    { fl::test::VemoExports warm; }
    const std::size_t descriptors = fl::test::OpenDescriptorCount();
    const std::size_t threads = fl::test::ThreadIds().size();
    for (int cycle = 0; cycle < 1000; ++cycle) {
        fl::test::VemoExports vemo;
        ASSERT_EQ(vemo.error(), "") << "cycle " << cycle;
        ASSERT_EQ(vemo.SetNetworkDevice(0, a.host_address().c_str()), 1) << "cycle " << cycle;
        ASSERT_EQ(vemo.SetNetworkDevice(1, b.host_address().c_str()), 1) << "cycle " << cycle;
        // Running, with answers queued, on every tenth: unloading frees them.
        if (cycle % 10 == 0) {
            vemo.RegisterCallBack(&RecordEvent);
            ASSERT_EQ(vemo.Start(), 1);
            vemo.SendModuleScan();
            std::this_thread::sleep_for(2ms);
            vemo.Stop();
        }
    }
    EXPECT_EQ(fl::test::OpenDescriptorCount(), descriptors);
    EXPECT_EQ(fl::test::ThreadIds().size(), threads);
    // The port is free again: nothing of the unloaded copies holds it.
    fl::test::VemoExports last;
    EXPECT_EQ(last.SetNetworkDevice(0, a.host_address().c_str()), 1);
}

}  // namespace
