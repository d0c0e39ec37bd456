// What the fault tests measure of their own process (CPU time per thread, open
// descriptors, resident memory; its threads and the kernel's drops come from
// process_probes.h) and the flood they disturb it with, sent from inside
// another network namespace.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "process_probes.h"

namespace fl::test {

class Segment;

// User plus system CPU time a thread of this process has used so far.
std::chrono::milliseconds ThreadCpuTime(pid_t tid);

// Entries of /proc/self/fd, the one the listing itself opens not counted.
std::size_t OpenDescriptorCount();

// Resident memory of this process.
std::size_t ResidentBytes();

// What a flood sends, in turn, as fast as one thread can.
struct FloodMix {
    std::size_t distinct_macs = 5000;  // valid scan answers cycle through this many modules
    bool answers_only = false;         // no random, over-long or empty datagrams between them
};

struct FloodCounts {
    std::uint64_t random = 0;     // random bytes, 1 to 1500 of them
    std::uint64_t oversized = 0;  // 1501 to 9000 random bytes
    std::uint64_t empty = 0;
    std::uint64_t answers = 0;  // valid scan answers
    std::uint64_t failed = 0;   // sends the kernel refused (buffer full)
    std::uint64_t Total() const { return random + oversized + empty + answers; }
    FloodCounts& operator+=(const FloodCounts& other) {
        random += other.random;
        oversized += other.oversized;
        empty += other.empty;
        answers += other.answers;
        failed += other.failed;
        return *this;
    }
};

// The MAC text ("02-1A-2B-3D-00-05") of the n-th module of a flood.
std::string FloodMacText(std::size_t n);

// A thread that joins the network namespace netns_fd and broadcasts to port
// 3250 through device until Stop(): random bytes, over-long datagrams, empty
// datagrams and valid scan answers of mix.distinct_macs modules, in turn (the
// answers alone with mix.answers_only).
class FloodSender {
  public:
    FloodSender(int netns_fd, std::string device, FloodMix mix = {});
    ~FloodSender();  // stops
    FloodSender(const FloodSender&) = delete;
    FloodSender& operator=(const FloodSender&) = delete;

    // Waits until the socket is open and the first datagram went out, at most
    // kStartLimit. False (with the reason in error()) when the socket could
    // not be made or nothing went out in time; the sender is then stopped.
    static constexpr std::chrono::seconds kStartLimit{10};
    bool WaitStarted();
    FloodCounts Stop();
    const std::string& error() const { return error_; }

  private:
    void Run();

    int netns_fd_;
    std::string device_;
    FloodMix mix_;
    std::atomic<bool> stop_{false};
    std::atomic<int> state_{0};  // 0 starting, 1 sending, -1 failed
    std::string error_;
    FloodCounts counts_;
    std::thread thread_;
};

// Several flood senders on a segment's side at once: one alone sends slower
// than a receiver takes, which then finds moments with nothing waiting.
class FloodSenders {
  public:
    FloodSenders(const Segment& segment, int senders, FloodMix mix = {});
    // Why a sender did not start; empty when all did.
    const std::string& error() const { return error_; }
    // Stops them all: what they sent together.
    FloodCounts Stop();

  private:
    std::vector<std::unique_ptr<FloodSender>> senders_;
    std::string error_;
};

}  // namespace fl::test
