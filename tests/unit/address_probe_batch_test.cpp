// What a failed ping socket means, and the batch that probes many addresses:
// every address gets its report, no more probes run at once than its bound,
// and a batch ended early waits only for the probes under way.
#include "platform/address_probe_batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

#include "platform/address_probe.h"

namespace {

using namespace std::chrono_literals;
using fl::PingSocketError;

struct SocketErrorCase {
    int error;
    PingSocketError meaning;
};

// Only a refusal of ping itself sends the probe to the neighbour table; an
// error that would keep the table's socket from opening too fails the probe.
TEST(PingSocketError, OnlyARefusalOfPingFallsBackToTheNeighbourTable) {
    const SocketErrorCase cases[] = {
        {EACCES, PingSocketError::NotAllowed},
        {EPERM, PingSocketError::NotAllowed},
        {EPROTONOSUPPORT, PingSocketError::NotAllowed},
        {ESOCKTNOSUPPORT, PingSocketError::NotAllowed},
        {EMFILE, PingSocketError::CouldNotRun},
        {ENFILE, PingSocketError::CouldNotRun},
        {ENOMEM, PingSocketError::CouldNotRun},
        {ENOBUFS, PingSocketError::CouldNotRun},
        {EINVAL, PingSocketError::CouldNotRun},
    };
    for (const SocketErrorCase& c : cases) {
        EXPECT_EQ(fl::ClassifyPingSocketError(c.error), c.meaning) << "errno " << c.error;
    }
}

// Counts the probes running at once; each holds on until released or its deadline.
class HeldProbes {
  public:
    fl::ProbeReport Probe(std::uint32_t address) {
        const int now = ++running_;
        int seen = most_.load();
        while (now > seen && !most_.compare_exchange_weak(seen, now)) {
        }
        {
            std::unique_lock lock(mutex_);
            released_.wait_for(lock, 10s, [this] { return release_; });
        }
        --running_;
        return {address % 2 == 0, fl::ProbeMethod::Ping};
    }
    void Release() {
        const std::lock_guard lock(mutex_);
        release_ = true;
        released_.notify_all();
    }
    int Running() const { return running_.load(); }
    int Most() const { return most_.load(); }

  private:
    std::atomic<int> running_{0};
    std::atomic<int> most_{0};
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(AddressProbeBatch, NoMoreProbesAtOnceThanItsBoundAndEveryAddressReported) {
    HeldProbes held;
    std::vector<std::uint32_t> addresses(50);
    std::iota(addresses.begin(), addresses.end(), 0x0A010064u);
    fl::AddressProbeBatch batch(
        addresses, [&held](std::uint32_t a) { return held.Probe(a); }, 8);
    ASSERT_TRUE(WaitUntil([&] { return held.Running() == 8; }, 5s))
        << "waited for 8 probes to start; " << held.Running() << " running";
    // The bound is reached and held: no ninth starts while the eight wait.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(held.Running(), 8);
    EXPECT_FALSE(batch.Done());
    held.Release();
    ASSERT_TRUE(WaitUntil([&] { return batch.Done(); }, 10s)) << "waited for the batch to finish";
    const std::map<std::uint32_t, fl::ProbeReport> reports = batch.Reports();
    EXPECT_EQ(held.Most(), 8);
    ASSERT_EQ(reports.size(), addresses.size());
    for (const std::uint32_t address : addresses) {
        const auto report = reports.find(address);
        ASSERT_NE(report, reports.end()) << address;
        EXPECT_EQ(report->second.answered, address % 2 == 0) << address;
        EXPECT_TRUE(report->second.failure.empty()) << address;
    }
}

TEST(AddressProbeBatch, AnEmptyBatchIsDoneAtOnce) {
    fl::AddressProbeBatch batch({}, [](std::uint32_t) { return fl::ProbeReport{}; });
    EXPECT_TRUE(batch.Done());
    EXPECT_TRUE(batch.Reports().empty());
}

TEST(AddressProbeBatch, EndedEarlyItWaitsOnlyForTheProbesUnderWay) {
    HeldProbes held;
    std::vector<std::uint32_t> addresses(40);
    std::iota(addresses.begin(), addresses.end(), 1u);
    std::atomic<int> calls{0};
    std::thread releaser;
    {
        fl::AddressProbeBatch batch(
            addresses,
            [&](std::uint32_t a) {
                ++calls;
                return held.Probe(a);
            },
            4);
        ASSERT_TRUE(WaitUntil([&] { return held.Running() == 4; }, 5s))
            << "waited for 4 probes to start; " << held.Running() << " running";
        // Released once the batch is ending: the four finish, no fifth starts.
        releaser = std::thread([&held] {
            std::this_thread::sleep_for(200ms);
            held.Release();
        });
    }
    releaser.join();
    EXPECT_EQ(calls.load(), 4);
}

}  // namespace
