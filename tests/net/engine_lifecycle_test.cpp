// Starting, stopping, loading and unloading the engine, and what it reports.
#include <arpa/inet.h>
#include <pthread.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <fstream>
#include <future>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "engine_fixture.h"
#include "process_probes.h"

namespace fl::test {
namespace {

using LifecycleTest = EngineTest;

// Voluntary plus involuntary context switches of one thread so far.
long ContextSwitches(pid_t thread) {
    std::ifstream status("/proc/self/task/" + std::to_string(thread) + "/status");
    long total = 0;
    std::string line;
    while (std::getline(status, line)) {
        const auto colon = line.find(':');
        if (line.find("ctxt_switches") != std::string::npos && colon != std::string::npos) {
            total += std::stol(line.substr(colon + 1));
        }
    }
    return total;
}

TEST_F(LifecycleTest, StartsOnceAndStopsAlways) {
    EXPECT_EQ(library_->Stop(), 1) << "stop before any start";
    EXPECT_EQ(library_->Start(), 1);
    EXPECT_EQ(library_->Start(), 0) << "already running";
    EXPECT_EQ(library_->Stop(), 1);
    EXPECT_EQ(library_->Stop(), 1);
    EXPECT_EQ(library_->Start(), 1) << "a stopped engine starts again";
    modules_->Send(ScanAnswer(kMacA, "after-restart"));
    EXPECT_EQ(EventLog::WaitFor(1).size(), 1u);
}

TEST_F(LifecycleTest, StoppedEngineKeepsItsAnswersUntilTheNextStart) {
    ASSERT_EQ(library_->Start(), 1);
    modules_->Send(ScanAnswer(kMacA, "a"));
    modules_->Send(ScanAnswer(kMacB, "b"));
    ASSERT_EQ(EventLog::WaitFor(2).size(), 2u);
    EXPECT_EQ(library_->Stop(), 1);
    ScanResponse record;
    ASSERT_EQ(library_->GetResponse(&record), 1);
    EXPECT_EQ(ToMac(record.mac), kMacA);
    ASSERT_EQ(library_->Start(), 1);
    EXPECT_EQ(library_->GetResponse(&record), 0) << "a start discards what an earlier run left";
}

// Resident memory of this process, in KiB.
long ResidentKib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

TEST_F(LifecycleTest, BurstsAcrossRestartsReuseTheQueuesMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's own memory hides the queue's";
#endif
    // Each round fills two of the queue's chunks (some 3.4 MB of records),
    // takes half after the stop and leaves the rest for the next start to
    // drop. Chunks kept or leaked per round would grow the process
    // by that much every round; a start that kept old records would give them.
    constexpr std::size_t kAnswers = 10000;
    constexpr int kRounds = 6;
    long resident_after_first = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(library_->Start(), 1);
        ScanResponse record;
        ASSERT_EQ(library_->GetResponse(&record), 0) << "the last round's records were dropped";
        EventLog::Clear();
        const std::string host_name = "round-" + std::to_string(round) + "-";
        ASSERT_TRUE(SendNumberedAnswers(kAnswers, host_name));
        ASSERT_EQ(library_->Stop(), 1);
        for (std::size_t i = 0; i < kAnswers / 2; ++i) {
            ASSERT_EQ(library_->GetResponse(&record), 1) << "record " << i;
            ASSERT_EQ(ToMac(record.mac), NumberedMac(i)) << "record " << i;
            ASSERT_EQ(record.hn, host_name + std::to_string(i)) << "record " << i;
        }
        if (round == 0) resident_after_first = ResidentKib();
    }
    const long grown = ResidentKib() - resident_after_first;
    EXPECT_LT(grown, 1024) << "KiB grown over " << kRounds - 1 << " more rounds";
}

TEST_F(LifecycleTest, IdleEngineSleepsInsteadOfPolling) {
    const std::set<pid_t> before = fl::test::ThreadIds();
    ASSERT_EQ(library_->Start(), 1);
    pid_t receive_thread = 0;
    for (const pid_t id : fl::test::ThreadIds()) {
        if (before.count(id) == 0) receive_thread = id;
    }
    ASSERT_NE(receive_thread, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const long at_start = ContextSwitches(receive_thread);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // A thread woken every millisecond would switch about 300 times here.
    EXPECT_LT(ContextSwitches(receive_thread) - at_start, 20);
    modules_->Send(ScanAnswer(kMacA, "wakes-it"));
    EXPECT_EQ(EventLog::WaitFor(1).size(), 1u);
}

std::chrono::milliseconds ProcessCpuTime() {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return std::chrono::milliseconds(used.tv_sec * 1000 + used.tv_nsec / 1000000);
}

TEST_F(LifecycleTest, AfterABurstTheIdleEngineUsesNoCpu) {
    ASSERT_EQ(library_->Start(), 1);
    // A burst: the receive thread keeps polling a moment after the last
    // answer, then must go back to sleeping.
    constexpr std::size_t kBurst = 500;
    for (std::size_t i = 0; i < kBurst; ++i) modules_->Send(ScanAnswer(kMacA, "burst"));
    ASSERT_EQ(EventLog::WaitFor(kBurst).size(), kBurst);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto before = ProcessCpuTime();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // A thread polling without a pause would use the whole second; one woken
    // every millisecond some tens of milliseconds.
    EXPECT_LT(ProcessCpuTime() - before, std::chrono::milliseconds(20));
}

// The scheduling the kernel gives a thread of this process: its policy and,
// at normal priority, its time slice (sched_attr's runtime); nothing when it
// can't tell.
struct ThreadScheduling {
    std::uint32_t policy;
    std::chrono::nanoseconds slice;
};
std::optional<ThreadScheduling> SchedulingOf(pid_t tid) {
    struct {
        std::uint32_t size, sched_policy;
        std::uint64_t sched_flags;
        std::int32_t sched_nice;
        std::uint32_t sched_priority;
        std::uint64_t sched_runtime, sched_deadline, sched_period;
    } attributes{};
    if (syscall(SYS_sched_getattr, tid, &attributes, sizeof attributes, 0U) != 0) {
        return std::nullopt;
    }
    return ThreadScheduling{attributes.sched_policy,
                            std::chrono::nanoseconds(attributes.sched_runtime)};
}

// At normal priority the receive thread asks for 100 us slices: on a busy
// core the scheduler then preempts it for short whiles rather than for
// milliseconds, longer than a stock-sized socket buffer bridges during a
// burst. At real-time priority it keeps what it was given.
TEST_F(LifecycleTest, AtNormalPriorityTheReceiveThreadRunsInShortSlices) {
    struct Case {
        const char* scheduling;
        int policy;
        int priority;
        std::optional<std::chrono::nanoseconds> slice;  // none: not looked at
    };
    bool real_time_refused = false;
    for (const Case& c : {Case{"normal", SCHED_OTHER, 0, std::chrono::microseconds(100)},
                          Case{"real-time", SCHED_FIFO, 10, std::nullopt}}) {
        SCOPED_TRACE(c.scheduling);
        // The receive thread takes the scheduling of the thread that starts it.
        const sched_param param{c.priority};
        if (pthread_setschedparam(pthread_self(), c.policy, &param) != 0) {
            real_time_refused = true;
            continue;
        }
        const std::set<pid_t> before = fl::test::ThreadIds();
        const bool started = library_->Start() == 1;
        const sched_param normal{0};
        (void)pthread_setschedparam(pthread_self(), SCHED_OTHER, &normal);
        ASSERT_TRUE(started);
        pid_t receive_thread = 0;
        for (const pid_t id : fl::test::ThreadIds()) {
            if (before.count(id) == 0) receive_thread = id;
        }
        ASSERT_NE(receive_thread, 0);
        // Once it has handled an answer it is past its start.
        EventLog::Clear();
        modules_->Send(ScanAnswer(kMacA, "scheduled"));
        ASSERT_EQ(EventLog::WaitFor(1).size(), 1u);
        const std::optional<ThreadScheduling> scheduling = SchedulingOf(receive_thread);
        EXPECT_EQ(library_->Stop(), 1);
        ASSERT_TRUE(scheduling.has_value());
        EXPECT_EQ(scheduling->policy, static_cast<std::uint32_t>(c.policy));
        if (c.slice) {
            EXPECT_EQ(scheduling->slice, *c.slice);
        }
    }
    if (real_time_refused) GTEST_SKIP() << "SCHED_FIFO refused: the real-time case was not run";
}

TEST_F(LifecycleTest, AnswersComingOneAtATimeFindTheEngineAsleep) {
    ASSERT_EQ(library_->Start(), 1);
    // A millisecond apart: a thread that kept polling for a while after each
    // answer would never sleep, and use the whole time.
    constexpr std::size_t kAnswers = 400;
    const auto before = ProcessCpuTime();
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < kAnswers; ++i) {
        modules_->Send(ScanAnswer(kMacA, "steady"));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(EventLog::WaitFor(kAnswers).size(), kAnswers);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    // Receiving, parsing and announcing one answer takes tens of microseconds
    // (more under the sanitizers), sending and sleeping a few more.
    EXPECT_LT(ProcessCpuTime() - before, elapsed / 3) << "over " << elapsed.count() << " ms";
}

TEST_F(LifecycleTest, UnloadingARunningEngineStopsItSafely) {
    ASSERT_EQ(library_->Start(), 1);
    modules_->Send(ScanAnswer(kMacA, "queued-at-unload"));
    ASSERT_EQ(EventLog::WaitFor(1).size(), 1u);
    library_->UnloadWithoutStop();  // the caller forgot to stop it
    library_.reset();
    ASSERT_FALSE(fl::test::VemoLibraryResident());
    EXPECT_TRUE(PortFree());

    library_ = std::make_unique<fl::test::VemoExports>();
    ASSERT_EQ(library_->error(), "");
    library_->RegisterCallBack(&EventLog::Callback);
    ASSERT_EQ(library_->Start(), 1);
    modules_->Send(ScanAnswer(kMacB, "after-reload"));
    EXPECT_EQ(EventLog::WaitFor(2).back(), (Event{VEMO_EVENT_SCAN_ANSWER, kMacB}));
}

TEST_F(LifecycleTest, LoadWithThePortHeldLeavesNoEndpoint) {
    library_.reset();
    const int holder = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(VEMO_PORT);
    ASSERT_EQ(::bind(holder, reinterpret_cast<const sockaddr*>(&any), sizeof any), 0);
    library_ = std::make_unique<fl::test::VemoExports>();
    ::close(holder);
    ASSERT_EQ(library_->error(), "");
    EXPECT_EQ(library_->SendModuleScan(), 1) << "no endpoint: nothing to fail";
    EXPECT_EQ(library_->SetNetworkDevice(1, nullptr), 0) << "slot 1 with the table empty";
    EXPECT_EQ(library_->SetNetworkDevice(0, nullptr), 1);
}

TEST_F(LifecycleTest, ReportsVersionAndEchoesTheCallback) {
    DllVersionInfo info{0xDEADBEEFu, 0, 0, 0, 0};
    EXPECT_EQ(library_->GetVersion(&info), 0);
    EXPECT_EQ(info.size, 0xDEADBEEFu) << "the size field is the caller's";
    EXPECT_EQ(info.major, 2u);
    EXPECT_EQ(info.minor, 1u);
    EXPECT_EQ(info.build, 1u);
    EXPECT_EQ(info.platform, 1u);
    EXPECT_EQ(library_->GetVersion(nullptr), 0);
    EXPECT_EQ(library_->RegisterCallBack(nullptr), nullptr);
    EXPECT_EQ(library_->RegisterCallBack(&EventLog::Callback), &EventLog::Callback);
}

TEST_F(LifecycleTest, CallsThatCantHaveTheLockChangeNothing) {
    // The callback runs with the engine lock held; this one keeps it until
    // the main thread has tried its calls (each waits a second, then gives up).
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    EventLog::SetHook([&entered, released](const Event&) {
        entered.set_value();
        released.wait_for(std::chrono::seconds(30));
    });
    ASSERT_EQ(library_->Start(), 1);
    modules_->Send(ScanAnswer(kMacA, "held"));
    ASSERT_EQ(entered.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);

    ScanResponse record;
    std::memset(&record, 0x5A, sizeof record);
    EXPECT_EQ(library_->GetResponse(&record), 0);
    EXPECT_EQ(record.mac_valid, 0x5A) << "the caller's record is untouched";
    EXPECT_EQ(library_->SetNetworkDevice(0, "127.0.0.1"), 0);
    const MacAddress mac = ToMacAddress(kMacA);
    EXPECT_EQ(library_->SendWink(&mac), 0) << "not handed to any endpoint";
    release.set_value();

    EventLog::SetHook(nullptr);
    EXPECT_EQ(library_->Stop(), 1);
    ASSERT_EQ(library_->GetResponse(&record), 1) << "the queue kept its answer";
    EXPECT_EQ(ToMac(record.mac), kMacA);
    EXPECT_EQ(library_->SendModuleScan(), 0) << "slot 0 is still the untied endpoint";
}

}  // namespace
}  // namespace fl::test
