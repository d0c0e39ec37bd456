/*
 * Spawns one spinning worker per usable core and holds the constructor back until the machine's
 * tick counters show the load, so whatever the caller measures next runs against busy cores; the
 * destructor stops the workers.
 */
#include "cpu_load.h"

#include <sched.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "cpu_time.h"

namespace bench {
namespace {

constexpr const char* kStressNg = "/usr/bin/stress-ng";
// The workers are up once the cores are this busy over a look.
constexpr double kLoadedShare = 0.8;
constexpr std::chrono::milliseconds kLook{200};
constexpr std::chrono::seconds kStartLimit{10};

}  // namespace

int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // A mask that can't be read counts as one core, so the caller still gets a number it can start
    // workers with.
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return CPU_COUNT(&set);
}

CpuLoad::CpuLoad() {
    if (!std::filesystem::exists(kStressNg)) {
        throw std::runtime_error(std::string(kStressNg) +
                                 " is missing (Debian package stress-ng; scripts/setup-deps test)");
    }
    const std::string cores = std::to_string(UsableCores());
    text_ = "stress-ng --cpu " + cores;
    workers_ = std::make_unique<fl::test::ChildProcess>(
        std::vector<std::string>{kStressNg, "--cpu", cores, "--quiet"}, fl::test::SpawnOptions{});
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (true) {
        const MachineTicks before = ReadMachineTicks();
        std::this_thread::sleep_for(kLook);
        if (BusyShare(before, ReadMachineTicks()) >= kLoadedShare) return;
        // Asked after a look that wasn't busy enough: workers that have already quit are reported
        // with their own error text at once, not as a timeout ten seconds later.
        if (workers_->WaitExit(std::chrono::milliseconds(0))) {
            throw std::runtime_error(text_ + " ended: " + workers_->ErrorText());
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            throw std::runtime_error(text_ + ": the cores were not busy after " +
                                     std::to_string(kStartLimit.count()) + " s");
        }
    }
}

CpuLoad::~CpuLoad() { (void)workers_->Stop(); }

}  // namespace bench
