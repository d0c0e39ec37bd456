// The test support's own deadlines: a child program whose output a process it
// started keeps open, and a test run that waits past its deadline, both end in
// time and say what they waited for.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "child_process.h"

namespace fl::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

TEST(ChildProcess, OutputHeldOpenByAProcessItStartedEndsTheWaitAndIsNamed) {
    const auto start = steady_clock::now();
    // The shell ends at once; the sleep it leaves behind holds its output open.
    const RunResult result =
        RunProgram({"sh", "-c", "echo started; exec sleep 60 &"}, {}, std::chrono::seconds(20));
    const auto took = steady_clock::now() - start;
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.lines, std::vector<std::string>{"started"});
    EXPECT_NE(result.error_text.find("a process it started holds it"), std::string::npos)
        << result.error_text;
    EXPECT_LT(took, ChildProcess::kOutputLimit + std::chrono::seconds(5));
}

// Run by the test below in a child process of this program, with a deadline of 1 s.
TEST(RunDeadline, DISABLED_WaitsForever) { std::this_thread::sleep_for(std::chrono::minutes(5)); }

TEST(RunDeadline, ATestStillWaitingAtTheDeadlineFailsTheRunByName) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    const RunResult result =
        RunProgram({"env", "FL_TEST_DEADLINE_S=1", self, "--gtest_also_run_disabled_tests",
                    "--gtest_filter=RunDeadline.DISABLED_WaitsForever"},
                   {}, std::chrono::seconds(30));
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.error_text.find("RunDeadline.DISABLED_WaitsForever: the run passed its "
                                     "deadline of 1 s"),
              std::string::npos)
        << result.error_text;
}

}  // namespace
}  // namespace fl::test
