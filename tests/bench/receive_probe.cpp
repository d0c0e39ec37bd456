// The measured side of the load benchmark, as a program of its own so that it
// runs with the scheduling and the receive-buffer limit the benchmark gives
// it (chrt, the preloaded buffer cap) while the senders do not. It receives on
// one device of the host namespace, either through the discovery library or
// through a bare socket loop, and prints one line of figures per run:
//
//   receive_probe --receiver library|recv|recvmmsg|recvmmsg-parse --device DEV --address ADDR
//                 --measure burst|capacity|latency|idle --expect N [--repeat R]
//                 [--library PATH] [--buffer BYTES] [--force] [--cpu N]
//
//   granted BYTES                       the receive buffer the kernel granted
//   ready                               latency: start sending now
//   burst received=N ms=T pause_ms=P drops=D
//   capacity received=N ms=T fill_drops=D
//   latency received=N p50_us=A p99_us=B max_us=C drops=D cpu_pct=P
//   idle cpu_us=C wall_ms=W             library: the started engine left alone
//
// Bare receivers send the scan themselves from their socket (0.0.0.0:3250
// tied to DEV) and ask for BYTES of buffer (SO_RCVBUFFORCE with --force).
// recvmmsg-parse (capacity only) also classifies each answer and parses it
// into a record in a heap node of its own, queued in a list.
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench_clock.h"
#include "library_receiver.h"
#include "process_probes.h"
#include "protocol/protocol.h"
#include "reference_receiver.h"
#include "socket_inspection.h"
#include "statistics.h"

namespace {

using std::chrono::milliseconds;

constexpr milliseconds kBurstQuiet{300};
constexpr milliseconds kLatencyQuiet{2000};  // the sender starts after "ready"
constexpr milliseconds kIdleTime{5000};
// Room for a whole pre-filled burst: granted twice over, some 50,000 answers.
constexpr int kCapacityBuffer = 32 << 20;

struct Options {
    std::string receiver;
    std::string device;
    std::string address;
    std::string measure;
    std::string library = fl::test::VemoLibraryPath();
    std::size_t expect = 0;
    std::size_t repeat = 1;
    bench::BufferRequest buffer{8 << 20, false};
    int cpu = -1;
};

std::optional<Options> Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--receiver") {
            options.receiver = value();
        } else if (arg == "--device") {
            options.device = value();
        } else if (arg == "--address") {
            options.address = value();
        } else if (arg == "--measure") {
            options.measure = value();
        } else if (arg == "--library") {
            options.library = value();
        } else if (arg == "--expect") {
            options.expect = std::stoul(value());
        } else if (arg == "--repeat") {
            options.repeat = std::stoul(value());
        } else if (arg == "--buffer") {
            options.buffer.bytes = std::stoi(value());
        } else if (arg == "--force") {
            options.buffer.force = true;
        } else if (arg == "--cpu") {
            options.cpu = std::stoi(value());
        } else {
            return std::nullopt;
        }
    }
    const bool known_receiver =
        options.receiver == "library" || options.receiver == "recv" ||
        options.receiver == "recvmmsg" ||
        (options.receiver == "recvmmsg-parse" && options.measure == "capacity");
    const bool known_measure = options.measure == "burst" || options.measure == "capacity" ||
                               options.measure == "latency" || options.measure == "idle";
    if (!known_receiver || !known_measure || options.device.empty() ||
        (options.expect == 0 && options.measure != "idle") ||
        (options.measure == "idle" && options.receiver != "library") ||
        (options.receiver == "library" && options.address.empty())) {
        return std::nullopt;
    }
    return options;
}

// CPU time of the whole process: this thread only sleeps meanwhile, so what
// it counts is the receive thread's.
std::int64_t ProcessCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

double Ms(std::int64_t ns) { return static_cast<double>(ns) / 1e6; }
double Us(std::int64_t ns) { return static_cast<double>(ns) / 1e3; }

void PinTo(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(static_cast<std::size_t>(cpu), &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) {
        throw std::runtime_error("can't pin to cpu " + std::to_string(cpu));
    }
}

void PrintBurst(const bench::BurstReception& reception, std::int64_t start_ns,
                std::uint64_t drops) {
    std::printf("burst received=%zu ms=%.3f pause_ms=%.3f drops=%llu\n", reception.received,
                reception.last_ns != 0 ? Ms(reception.last_ns - start_ns) : 0.0,
                Ms(reception.longest_pause_ns), static_cast<unsigned long long>(drops));
    std::fflush(stdout);
}

void PrintCapacity(const bench::BurstReception& reception, std::int64_t start_ns,
                   std::uint64_t fill_drops) {
    std::printf("capacity received=%zu ms=%.3f fill_drops=%llu\n", reception.received,
                reception.last_ns != 0 ? Ms(reception.last_ns - start_ns) : 0.0,
                static_cast<unsigned long long>(fill_drops));
    std::fflush(stdout);
}

// cpu_percent: of one core, the whole program from "ready" to the end.
void PrintLatency(const std::vector<std::int64_t>& delays, std::uint64_t drops,
                  double cpu_percent) {
    const std::int64_t max = delays.empty() ? 0 : *std::max_element(delays.begin(), delays.end());
    std::printf(
        "latency received=%zu p50_us=%.1f p99_us=%.1f max_us=%.1f drops=%llu cpu_pct=%.1f\n",
        delays.size(), Us(bench::Median(delays)), Us(bench::Percentile(delays, 0.99)), Us(max),
        static_cast<unsigned long long>(drops), cpu_percent);
    std::fflush(stdout);
}

// The CPU share of the program from its construction on, as % of one core.
class CpuShare {
  public:
    CpuShare() : cpu0_(ProcessCpuNs()), wall0_(bench::MonotonicNs()) {}
    double Percent() const {
        const std::int64_t wall = bench::MonotonicNs() - wall0_;
        return wall > 0
                   ? 100.0 * static_cast<double>(ProcessCpuNs() - cpu0_) / static_cast<double>(wall)
                   : 0.0;
    }

  private:
    std::int64_t cpu0_;
    std::int64_t wall0_;
};

void Ready() {
    std::printf("ready\n");
    std::fflush(stdout);
}

// Waits until the bytes waiting in the socket stayed the same for settled.
void WaitUntilQueued(int fd, milliseconds settled) {
    std::uint32_t last = bench::QueuedBytes(fd);
    std::int64_t changed = bench::MonotonicNs();
    while (bench::MonotonicNs() - changed < std::chrono::nanoseconds(settled).count()) {
        std::this_thread::sleep_for(milliseconds(5));
        const std::uint32_t now = bench::QueuedBytes(fd);
        if (now != last) {
            last = now;
            changed = bench::MonotonicNs();
        }
    }
}

void RunLibrary(const Options& options) {
    bench::LibraryReceiver library(options.library, options.address, options.device);
    std::printf("granted %d\n", library.GrantedBuffer());
    for (std::size_t run = 0; run < options.repeat; ++run) {
        const std::uint64_t drops = fl::test::UdpReceiveBufferErrors();
        if (options.measure == "burst") {
            const std::int64_t start = bench::MonotonicNs();
            const bench::BurstReception reception = library.Burst(options.expect, kBurstQuiet);
            PrintBurst(reception, start, fl::test::UdpReceiveBufferErrors() - drops);
        } else if (options.measure == "idle") {
            library.Start();
            std::this_thread::sleep_for(milliseconds(300));  // past any polling after start
            const std::int64_t cpu0 = ProcessCpuNs();
            const std::int64_t wall0 = bench::MonotonicNs();
            std::this_thread::sleep_for(kIdleTime);
            std::printf("idle cpu_us=%.1f wall_ms=%.1f\n", Us(ProcessCpuNs() - cpu0),
                        Ms(bench::MonotonicNs() - wall0));
            std::fflush(stdout);
        } else if (options.measure == "capacity") {
            const bench::LibraryReceiver::Drain drain =
                library.Capacity(options.expect, kCapacityBuffer, kBurstQuiet);
            PrintCapacity(drain.reception, drain.start_ns, drain.fill_drops);
        } else {
            std::optional<CpuShare> cpu;
            const std::vector<std::int64_t> delays =
                library.ReceiveTimed(options.expect, kLatencyQuiet, [&cpu] {
                    cpu.emplace();
                    Ready();
                });
            PrintLatency(delays, fl::test::UdpReceiveBufferErrors() - drops, cpu->Percent());
        }
    }
}

// Records parsed from answers, each in a node of its own appended to a list,
// as the engine queued them before it parsed into slots of chunks; freed at the end.
class ParsedQueue {
  public:
    ParsedQueue() = default;
    ~ParsedQueue() {
        while (head_ != nullptr) delete std::exchange(head_, head_->next);
    }
    ParsedQueue(const ParsedQueue&) = delete;
    ParsedQueue& operator=(const ParsedQueue&) = delete;

    void Add(const char* text) {
        if (vemo::ClassifyAnswer(text).kind != vemo::AnswerKind::ScanAnswer) return;
        auto* node = new Node;
        std::memset(&node->record, 0xFF, sizeof node->record);
        node->next = nullptr;
        vemo::ParseScanAnswer(text, node->record);
        (tail_ != nullptr ? tail_->next : head_) = node;
        tail_ = node;
    }

  private:
    struct Node {
        ScanResponse record;
        Node* next;
    };
    Node* head_ = nullptr;
    Node* tail_ = nullptr;
};

void RunBare(const Options& options) {
    const bool capacity = options.measure == "capacity";
    const bench::ReferenceReceiver socket(
        options.device, capacity ? bench::BufferRequest{kCapacityBuffer, true} : options.buffer);
    std::printf("granted %d\n", bench::ReceiveBufferOf(socket.Descriptor()));
    const bench::BareLoop loop =
        options.receiver == "recv" ? bench::BareLoop::Recv : bench::BareLoop::Recvmmsg;
    for (std::size_t run = 0; run < options.repeat; ++run) {
        const std::uint64_t drops = fl::test::UdpReceiveBufferErrors();
        if (options.measure == "burst") {
            const std::int64_t start = socket.SendScan();
            const bench::BurstReception reception =
                loop == bench::BareLoop::Recv
                    ? socket.ReceiveBurst(options.expect, kBurstQuiet)
                    : socket.ReceiveBurstBatched(options.expect, kBurstQuiet);
            PrintBurst(reception, start, fl::test::UdpReceiveBufferErrors() - drops);
        } else if (capacity) {
            (void)socket.SendScan();
            WaitUntilQueued(socket.Descriptor(), milliseconds(200));
            const std::uint64_t fill_drops = fl::test::UdpReceiveBufferErrors() - drops;
            ParsedQueue queue;
            const std::int64_t start = bench::MonotonicNs();
            const bench::BurstReception reception =
                options.receiver == "recvmmsg-parse"
                    ? socket.DrainWaiting(loop, [&queue](const char* text) { queue.Add(text); })
                    : socket.DrainWaiting(loop);
            PrintCapacity(reception, start, fill_drops);
        } else {
            const CpuShare cpu;
            Ready();
            const std::vector<std::int64_t> delays =
                socket.ReceiveTimed(options.expect, kLatencyQuiet);
            PrintLatency(delays, fl::test::UdpReceiveBufferErrors() - drops, cpu.Percent());
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::optional<Options> options = Parse(argc, argv);
        if (!options) {
            std::fprintf(
                stderr,
                "usage: receive_probe --receiver library|recv|recvmmsg|recvmmsg-parse --device DEV "
                "--address ADDR --measure burst|capacity|latency|idle --expect N "
                "[--repeat R] [--library PATH] [--buffer BYTES] [--force] [--cpu N]\n");
            return 2;
        }
        // Before the library is loaded: the receive thread inherits the core.
        if (options->cpu >= 0) PinTo(options->cpu);
        if (options->receiver == "library") {
            RunLibrary(*options);
        } else {
            RunBare(*options);
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "receive_probe: %s\n", error.what());
        return 1;
    }
}
