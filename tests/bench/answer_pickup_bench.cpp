// How soon the engine picks up an answer: from the module's send to the
// callback, on loopback in a private namespace. The goal is the 1 ms bound
// the engine's receive thread must keep.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "engine_fixture.h"

namespace fl::test {
namespace {

using Clock = std::chrono::steady_clock;
using PickupBench = EngineTest;

TEST_F(PickupBench, AnswerReachesTheCallbackWithinAMillisecond) {
    ASSERT_EQ(library_->Start(), 1);
    constexpr std::size_t kRounds = 2000;
    const std::string answer = ScanAnswer(kMacA, "timed");
    std::vector<double> microseconds;
    microseconds.reserve(kRounds);
    for (std::size_t round = 0; round < kRounds; ++round) {
        // Let the thread go back to sleep, so each round measures a wake-up.
        if (round % 16 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const Clock::time_point sent = Clock::now();
        modules_->Send(answer);
        ASSERT_EQ(EventLog::WaitFor(round + 1).size(), round + 1);
        microseconds.push_back(
            std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
        ScanResponse record;
        ASSERT_EQ(library_->GetResponse(&record), 1);
    }
    std::sort(microseconds.begin(), microseconds.end());
    const double median = microseconds[kRounds / 2];
    const double p99 = microseconds[kRounds * 99 / 100];
    std::printf("answer pick-up over %zu rounds: median %.1f us, p99 %.1f us, max %.1f us\n",
                kRounds, median, p99, microseconds.back());
    EXPECT_LT(median, 1000.0);
    EXPECT_LT(p99, 1000.0);
}

}  // namespace
}  // namespace fl::test
