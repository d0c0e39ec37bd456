// Memory and time under a 15 s flood of one made-up module's answer from four
// senders: the library with a caller that takes nothing, and vemo's scan and
// dry-run plan started as the flood begins. The figures are printed for the
// reliability notes; the bounds asserted are those the notes state.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "fault_probes.h"
#include "scratch_folder.h"
#include "topology.h"
#include "vemo_exports.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kSenders = 4;
constexpr auto kFloodLength = 15s;
constexpr double kMiB = 1024.0 * 1024.0;

class OneModuleFlood {
  public:
    explicit OneModuleFlood(const fl::test::Segment& segment)
        : start_(Clock::now()),
          senders_(segment, kSenders, {.distinct_macs = 1, .answers_only = true}) {}
    const std::string& error() const { return senders_.error(); }
    [[nodiscard]] bool Lasts() const { return Clock::now() - start_ < kFloodLength; }
    // Answers sent per second.
    double Stop() {
        const std::uint64_t answers = senders_.Stop().answers;
        return static_cast<double>(answers) /
               std::chrono::duration<double>(Clock::now() - start_).count();
    }

  private:
    Clock::time_point start_;
    fl::test::FloodSenders senders_;
};

std::atomic<std::uint64_t> g_events{0};

void CountEvent(std::int32_t kind, const MacAddress* /*mac*/) {
    if (kind == VEMO_EVENT_SCAN_ANSWER) ++g_events;
}

TEST(FloodMemoryBench, TheLibraryWithACallerThatTakesNothing) {
    FL_TOPOLOGY_OR_SKIP(topo);
    const fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::VemoExports vemo;
    ASSERT_EQ(vemo.error(), "");
    ASSERT_EQ(vemo.SetNetworkDevice(0, a.host_address().c_str()), 1);
    vemo.RegisterCallBack(&CountEvent);
    ASSERT_EQ(vemo.Start(), 1);
    const std::size_t before = fl::test::ResidentBytes();
    OneModuleFlood flood(a);
    ASSERT_EQ(flood.error(), "");
    std::size_t peak = before;
    while (flood.Lasts()) {
        std::this_thread::sleep_for(100ms);
        peak = std::max(peak, fl::test::ResidentBytes());
    }
    const double rate = flood.Stop();
    vemo.Stop();
    std::printf(
        "library, nothing taken: %.0f answers/s sent, %llu announced, RSS %.1f MiB "
        "before, peak %.1f MiB\n",
        rate, static_cast<unsigned long long>(g_events.load()), static_cast<double>(before) / kMiB,
        static_cast<double>(peak) / kMiB);
    // 65,536 queued records of this answer and the chunks they lie in.
    EXPECT_LT(static_cast<double>(peak - before) / kMiB, 32.0);
}

TEST(FloodMemoryBench, VemoCommandsStartedAsTheFloodBegins) {
    FL_TOPOLOGY_OR_SKIP(topo);
    const fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    const fl::test::ScratchFolder scratch("fl-flood-bench");
    ASSERT_FALSE(scratch.path().empty());
    setenv("XDG_STATE_HOME", scratch.path().c_str(), 1);
    const std::string plan = (scratch.path() / "plan.csv").string();
    std::ofstream(plan) << "mac,ip,mask,gateway,dns1,dns2,hostname,dhcp\n"
                        << fl::test::FloodMacText(0) << ",,,,,,renamed,\n";
    const std::vector<std::vector<std::string>> commands = {
        {FL_VEMO_CLI_PATH, "scan", "--timeout", "1000"},
        {FL_VEMO_CLI_PATH, "configure", "--plan", plan, "--dry-run", "--timeout", "500"},
    };
    for (const std::vector<std::string>& command : commands) {
        OneModuleFlood flood(a);
        ASSERT_EQ(flood.error(), "");
        const Clock::time_point start = Clock::now();
        fl::test::ChildProcess child(command, {});
        std::optional<Clock::time_point> ended;
        std::optional<int> exit_code;
        // The flood lasts its whole length whenever the command ends.
        while (flood.Lasts()) {
            std::this_thread::sleep_for(10ms);
            if (!exit_code && (exit_code = child.WaitExit(0ms))) ended = Clock::now();
        }
        const double rate = flood.Stop();
        if (!exit_code && (exit_code = child.WaitExit(15s))) ended = Clock::now();
        ASSERT_TRUE(ended) << "still running 15 s after the flood";
        const double took = std::chrono::duration<double, std::milli>(*ended - start).count();
        // The largest of the children reaped so far: vemo, against the ip
        // commands that built the topology.
        rusage children{};
        ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &children), 0);
        const double rss = static_cast<double>(children.ru_maxrss) * 1024.0 / kMiB;
        std::printf(
            "vemo %s under %.0f answers/s for %lld s: ended after %.0f ms, peak RSS of "
            "the largest child so far %.1f MiB\n",
            command[1] == "scan" ? "scan --timeout 1000" : "plan --dry-run --timeout 500", rate,
            static_cast<long long>(kFloodLength.count()), took, rss);
        EXPECT_LT(took, 2000.0);
        EXPECT_LT(rss, 64.0);
    }
}

}  // namespace
