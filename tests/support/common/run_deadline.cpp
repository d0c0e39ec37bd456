/*
 * Keeps the name and start time of the current test in shared state and ends the process once a
 * time limit passes. A listener writes that state from GoogleTest's thread, and a detached thread
 * sleeps for the limit, then reads it, so both take the mutex.
 */
#include "run_deadline.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace fl::test {
namespace {

using Clock = std::chrono::steady_clock;

std::mutex g_mutex;
std::string g_running = "no test (before the first or after the last)";
Clock::time_point g_started = Clock::now();

class RunningTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& test) override {
        const std::lock_guard lock(g_mutex);
        g_running = std::string(test.test_suite_name()) + "." + test.name();
        g_started = Clock::now();
    }
    void OnTestEnd(const ::testing::TestInfo& test) override {
        const std::lock_guard lock(g_mutex);
        g_running =
            std::string("no test (after ") + test.test_suite_name() + "." + test.name() + ")";
        // Restarting the clock here makes a hang between tests count from the end of the last one.
        g_started = Clock::now();
    }
};

[[noreturn]] void Expire(long limit_s) {
    const std::lock_guard lock(g_mutex);
    const auto ran_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - g_started).count();
    std::fprintf(stderr,
                 "\n[  FAILED  ] %s: the run passed its deadline of %ld s while this test had "
                 "run %lld ms; it waits for something that did not come\n",
                 g_running.c_str(), limit_s, static_cast<long long>(ran_ms));
    std::fflush(stdout);
    std::fflush(stderr);
    // Ends the process without static destructors or atexit handlers, which could meet the stuck
    // test still using their objects; stdio is not flushed either, hence the two calls above.
    _exit(1);
}

}  // namespace

void ArmRunDeadline() {
    const char* text = std::getenv("FL_TEST_DEADLINE_S");
    if (text == nullptr) return;
    const long limit_s = std::strtol(text, nullptr, 10);
    // Text without a leading number parses as 0, so "abc" and "-5" both leave the run without a
    // deadline.
    if (limit_s <= 0) return;
    ::testing::UnitTest::GetInstance()->listeners().Append(new RunningTest);
    // Detached: a run that ends in time ends the process, and the thread with it.
    std::thread([limit_s] {
        std::this_thread::sleep_for(std::chrono::seconds(limit_s));
        Expire(limit_s);
    }).detach();
}

}  // namespace fl::test
