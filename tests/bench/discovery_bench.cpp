// Benchmark of the discovery library in a network topology of its own: bursts
// of simulated modules answering one scan, pick-up latency of paced answers,
// the CPU cost of an idle started engine and the parser's throughput. Each
// network figure stands beside that of a bare reference receiver measured in
// the same run, so the table shows how close the engine comes to what the
// machine allows. Prints a Markdown section and, with --write, puts it into
// the performance document (replacing only its own section).
//
// Needs root for the network namespaces; without it the parser figure is
// printed and the program ends with exit code 77 (skipped).
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench_clock.h"
#include "core_split.h"
#include "cpu_time.h"
#include "engine_probe.h"
#include "paced_sender.h"
#include "parse_bench.h"
#include "performance_doc.h"
#include "process_probes.h"
#include "reference_receiver.h"
#include "report_text.h"
#include "socket_inspection.h"
#include "statistics.h"
#include "topology.h"
#include "vemo_exports.h"

namespace bench {
namespace {

using std::chrono::milliseconds;

// The other exit codes are 0 when every goal is met, 1 when a goal is missed or an exception ends
// the run, and 2 for bad arguments, so a skip must keep a value apart from these.
constexpr int kSkipped = 77;
// Section writes this as the first line of its text and Run hands the same constant to
// WriteSection, so the heading in the text and the one named for the replacement cannot drift
// apart.
constexpr const char* kHeading = "## Discovery library";
// A burst with losses costs this much extra waiting, but the wait stays out of the reported time,
// which ends at the timestamp of the last answer. The latency runs add another second to it,
// because their sender starts on a fresh thread.
constexpr milliseconds kQuiet{300};  // a burst is over when nothing came for this long
// Buffer charged per received answer on veth (measured: 409 answers fill 524288 bytes).
constexpr int kBufferBytesPerAnswer = 1280;
// The large-buffer reference forces 16 MiB past net.core.rmem_max (SO_RCVBUFFORCE):
// reported 32 MiB, some 26,000 answers, far more than the library is granted.
constexpr int kLargeBufferRequest = 16 << 20;

// The defaults describe a full run; ParseArguments overwrites some of them for --quick. Section
// prints many of these values in its prose, so the published text follows the settings that were
// really used.
struct Settings {
    std::string write_path;
    std::string library_path = fl::test::VemoLibraryPath();
    // Goals judges only the size 1000. Without it in this list the burst goal is simply absent
    // from the table and from the exit code.
    std::vector<std::size_t> burst_sizes{10, 100, 1000, 5000};
    std::size_t burst_repetitions = 5;
    std::size_t latency_answers = 10'000;
    std::size_t latency_repetitions = 3;
    // The gap sets the length of a latency run: 10,000 answers at 500 us take about 5 s, and the
    // 1000 answers of --quick about half a second.
    std::chrono::microseconds latency_gap{500};
    std::size_t idle_repetitions = 3;
    std::chrono::seconds idle_time{10};
    std::size_t parse_repetitions = 9;
    std::size_t parse_answers = 200'000;
    // Empty means that nothing is pinned and the scheduler places every thread. When set, each
    // call of BindToCores picks either the senders' or the receivers' part.
    std::optional<CoreSplit> core_split;  // --split-cores
};

// ---- figures of one run ---------------------------------------------------

struct BurstRun {
    // For the engine this is the number of distinct MACs among the drained records, for a
    // reference run the number of answers its receive loop counted.
    std::size_t received = 0;
    std::size_t lost = 0;
    // Stays 0 when no answer came at all, so a 0 here has to be read together with received.
    double ms_to_last = 0;
    double longest_pause_ms = 0;     // between two answers received
    double peak_queue_share = 0;     // of the receive buffer, sampled
    // A difference of two readings of a kernel counter that is not kept per socket, so it holds
    // whatever was dropped for full UDP buffers between the two readings.
    std::uint64_t buffer_drops = 0;  // RcvbufErrors during the run
};

struct BurstFigures {
    std::size_t modules = 0;
    // The vectors grow together, one entry per repetition, so the same index in each of them
    // belongs to the same round of MeasureBursts.
    std::vector<BurstRun> engine, reference;
    // The bare receiver again with a buffer for a few thousand answers: what a
    // larger buffer would change.
    std::vector<BurstRun> large_reference;
};

struct LatencyRun {
    // All three stay 0 if the run received nothing; see Summarise.
    double median_us = 0, p99_us = 0, max_us = 0;
    std::size_t received = 0;
};

struct LatencyFigures {
    std::vector<LatencyRun> engine, reference;
};

struct IdleRun {
    // The sum over the engine's threads for one idle period. For scale, the goal of 0.1 % of a
    // core over 10 s corresponds to 10,000 us.
    double engine_thread_us = 0;
    double engine_thread_percent = 0;
    double process_percent = 0;
    double reference_thread_percent = 0;
};

// ---- small helpers -----------------------------------------------------------

double Ms(std::int64_t ns) { return static_cast<double>(ns) / 1e6; }
double Us(std::int64_t ns) { return static_cast<double>(ns) / 1e3; }

// Takes one figure out of each run with field and returns the median of those. The element type is
// whatever field returns, so field must return by value: a reference type could not be stored in
// the vector.
template <typename Run, typename Field>
auto MedianOf(const std::vector<Run>& runs, Field field) {
    std::vector<decltype(field(runs.front()))> values;
    for (const Run& run : runs) values.push_back(field(run));
    return Median(values);
}

// Worst means largest, starting from zero. It therefore suits figures that are never negative and
// where more is worse, such as losses or drops; for received it would pick the best run. Without
// runs the result is zero.
template <typename Run, typename Field>
auto WorstOf(const std::vector<Run>& runs, Field field) {
    decltype(field(runs.front())) worst{};
    for (const Run& run : runs) worst = std::max(worst, field(run));
    return worst;
}

// ---- the measurements ----------------------------------------------------------

double ShareOfBuffer(std::uint32_t bytes, int fd) {
    // A fraction, which Section multiplies by 100. The divisor is the size the kernel reports,
    // already doubled from the request, so the bytes of 409 queued answers at 1280 each, 523520 of
    // 524288, come out as nearly 1.
    return static_cast<double>(bytes) / static_cast<double>(ReceiveBufferOf(fd));
}

// Runs one burst through the library. The answers arrive on the engine's own thread and are
// counted by the probe, while this thread only polls the counters to see when the burst is over,
// and afterwards takes out the records and checks them against the events.
BurstRun EngineBurst(fl::test::VemoExports& vemo, EngineProbe& probe, int endpoint_fd,
                     const std::string& endpoint_device, std::size_t modules) {
    (void)probe.DrainQueue();
    // Comes after the queue has been emptied and before the scan goes out, so that the events
    // counted and the records drained at the end belong to the same burst. A record left from an
    // earlier run would break the comparison below.
    probe.CountEvents();
    const std::uint64_t drops_before = fl::test::UdpReceiveBufferErrors();
    // Sampling begins before the scan, since the queue can reach its peak in the first moments of
    // the burst.
    ReceiveQueueSampler queue(EndpointSockets(endpoint_device));
    // Taken before the call, so the cost of sending the scan is part of the time to the last
    // answer, as it is for the reference.
    const std::int64_t start = MonotonicNs();
    if (vemo.SendModuleScan() != 1) throw std::runtime_error("VEMO_SendModuleScan failed");
    std::size_t seen = 0;
    std::int64_t progress = MonotonicNs();
    for (;;) {
        // The polling step only decides how soon the end is noticed. The burst's time is taken
        // from last_event_ns, so this millisecond does not blur it.
        std::this_thread::sleep_for(milliseconds(1));
        const std::size_t events = probe.events();
        const std::int64_t now = MonotonicNs();
        // The normal end when nothing was lost. With losses the count never gets here: if 990 of
        // 1000 answers arrive, the loop leaves by the quiet time instead, about 300 ms after the
        // count last grew.
        if (events >= modules) break;
        if (events != seen) {
            seen = events;
            progress = now;
        } else if (now - progress > std::chrono::nanoseconds(kQuiet).count()) {
            break;
        }
    }
    // The sampler has to stop before peak_bytes is read further down, and before draining, which
    // is no longer part of the burst.
    queue.Stop();
    // Read again rather than reused from the loop, because more answers may have come in since its
    // last look, and the number is compared with the drained records.
    const std::size_t events = probe.events();
    const std::int64_t last = probe.last_event_ns();
    const DrainedQueue drained = probe.DrainQueue();
    const std::uint64_t drops = fl::test::UdpReceiveBufferErrors() - drops_before;
    // Each event must have left exactly one record, and no MAC may occur twice. Lost answers do
    // not trip this, as they are missing from both sides: 990 events with 990 distinct records
    // pass, 990 events with 989 records stop the benchmark, because its figures would then mean
    // nothing.
    if (drained.records != events || drained.distinct_macs != drained.records) {
        throw std::runtime_error("burst of " + std::to_string(modules) + ": " +
                                 std::to_string(events) + " events, " +
                                 std::to_string(drained.records) + " records, " +
                                 std::to_string(drained.distinct_macs) + " distinct MACs");
    }
    BurstRun run;
    run.received = drained.distinct_macs;
    // The sizes are unsigned, so a plain subtraction would wrap to a huge number if more answers
    // than modules came in.
    run.lost = modules > run.received ? modules - run.received : 0;
    // A timestamp of 0 stands for no event at all; subtracting start from it would give a large
    // negative time.
    run.ms_to_last = last != 0 ? Ms(last - start) : 0;
    run.longest_pause_ms = Ms(probe.longest_pause_ns());
    run.peak_queue_share = ShareOfBuffer(queue.peak_bytes(), endpoint_fd);
    run.buffer_drops = drops;
    return run;
}

// The counterpart of EngineBurst with the same window and the same rules for lost and time. Here
// the calling thread does the receiving itself: answers that arrive between SendScan and
// ReceiveBurst wait in the socket's buffer, and ReceiveBurst ends at the full count or after the
// quiet time.
BurstRun ReferenceBurst(const ReferenceReceiver& reference, std::size_t modules) {
    const std::uint64_t drops_before = fl::test::UdpReceiveBufferErrors();
    ReceiveQueueSampler queue({reference.Descriptor()});
    const std::int64_t start = reference.SendScan();
    const BurstReception reception = reference.ReceiveBurst(modules, kQuiet);
    queue.Stop();
    const std::uint64_t drops = fl::test::UdpReceiveBufferErrors() - drops_before;
    BurstRun run;
    run.received = reception.received;
    run.lost = modules > run.received ? modules - run.received : 0;
    run.ms_to_last = reception.last_ns != 0 ? Ms(reception.last_ns - start) : 0;
    run.longest_pause_ms = Ms(reception.longest_pause_ns);
    run.peak_queue_share = ShareOfBuffer(queue.peak_bytes(), reference.Descriptor());
    run.buffer_drops = drops;
    return run;
}

// The receivers of the burst runs, each with its own segment and simulator.
struct BurstPeers {
    // Run fills this struct by position. The three segments have the same type, as have the two
    // receivers, so exchanging two of them still compiles but pairs a receiver with the wrong
    // segment. The members are references and must outlive the measurement.
    fl::test::Segment& engine_segment;
    // A socket that belongs to the library. It is used here only to ask for its receive buffer
    // size and must not be closed.
    int endpoint_fd;
    fl::test::Segment& reference_segment;
    const ReferenceReceiver& reference;
    fl::test::Segment& large_reference_segment;
    const ReferenceReceiver& large_reference;
};

// For each size, starts one simulator per receiver, lets the three receivers take their bursts one
// after another, and stops the simulators again. Progress goes to stderr, which leaves stdout to
// the report.
std::vector<BurstFigures> MeasureBursts(const Settings& settings, fl::test::VemoExports& vemo,
                                        EngineProbe& probe, const BurstPeers& peers) {
    std::vector<BurstFigures> all;
    for (const std::size_t modules : settings.burst_sizes) {
        const std::vector<std::string> sim_args{"--count", std::to_string(modules)};
        for (fl::test::Segment* segment :
             {&peers.engine_segment, &peers.reference_segment, &peers.large_reference_segment}) {
            fl::test::SimProcess& sim = segment->StartSim(sim_args);
            // Run has already bound this process to the receivers' cores and a child inherits
            // that, so without this call a simulator would run on the very cores it is meant to
            // stay away from.
            if (settings.core_split) BindToCores(sim.process().pid(), settings.core_split->senders);
        }
        BurstFigures figures;
        figures.modules = modules;
        // The receivers take turns inside each repetition instead of doing all their runs in a
        // block, so a slow change in the machine's load touches all three alike.
        for (std::size_t rep = 0; rep < settings.burst_repetitions; ++rep) {
            figures.engine.push_back(EngineBurst(vemo, probe, peers.endpoint_fd,
                                                 peers.engine_segment.host_interface(), modules));
            figures.reference.push_back(ReferenceBurst(peers.reference, modules));
            figures.large_reference.push_back(ReferenceBurst(peers.large_reference, modules));
            std::fprintf(stderr,
                         "burst %zu #%zu: engine %zu in %.2f ms, reference %zu in %.2f ms, "
                         "large-buffer reference %zu\n",
                         modules, rep + 1, figures.engine.back().received,
                         figures.engine.back().ms_to_last, figures.reference.back().received,
                         figures.reference.back().ms_to_last,
                         figures.large_reference.back().received);
        }
        // The simulators must go before the next size starts. Ten modules left beside the next
        // hundred would answer too, giving up to 110 answers where 100 are expected.
        for (fl::test::Segment* segment :
             {&peers.engine_segment, &peers.reference_segment, &peers.large_reference_segment}) {
            segment->StopAll();
        }
        all.push_back(std::move(figures));
    }
    return all;
}

// Reduces the delays of one run to its three figures. Missing answers are not an error here; they
// show only as a smaller received.
LatencyRun Summarise(const std::vector<std::int64_t>& delays_ns) {
    LatencyRun run;
    run.received = delays_ns.size();
    // Without this return max_element would yield the end iterator, which must not be
    // dereferenced.
    if (delays_ns.empty()) return run;
    run.median_us = Us(Median(delays_ns));
    // With 10,000 delays roughly the 100 slowest lie above this value; the single slowest is kept
    // apart as the maximum.
    run.p99_us = Us(Percentile(delays_ns, 0.99));
    run.max_us = Us(*std::max_element(delays_ns.begin(), delays_ns.end()));
    return run;
}

// Runs the paced sender inside segment on a thread of its own.
std::thread StartSender(const Settings& settings, const fl::test::Segment& segment,
                        PacedSendResult& result, std::exception_ptr& failure) {
    // The thread works on the caller's variables by reference, so result and failure have to stay
    // alive, and must not be read, until Finish has joined it. Every exception is caught and
    // stored, because one that left the thread's function would end the whole program.
    return std::thread([&settings, &segment, &result, &failure] {
        try {
            // Here 0 means the calling thread. The new thread has inherited the receivers' binding
            // from its creator and moves itself to the senders' cores before it sends anything.
            if (settings.core_split) BindToCores(0, settings.core_split->senders);
            segment.RunInside([&] {
                result = SendPacedAnswers(fl::test::Segment::kInterface, settings.latency_answers,
                                          settings.latency_gap);
            });
        } catch (...) {
            failure = std::current_exception();
        }
    });
}

// The join has to come first: the sender's thread writes failure, and only after the join may it
// be read here. An error of the sender then continues as if it had been thrown on this thread.
void Finish(std::thread& sender, const std::exception_ptr& failure) {
    sender.join();
    if (failure) std::rethrow_exception(failure);
}

// Times one stream of paced answers through the library. The sender puts its clock reading into
// each answer, the probe works out the delay when the engine's callback comes, and this thread
// only waits until all are handled or nothing more arrives.
LatencyRun EngineLatency(const Settings& settings, const fl::test::Segment& segment,
                         EngineProbe& probe) {
    (void)probe.DrainQueue();
    // The probe has to be switched to timing before the sender starts, or the first answers would
    // pass without being timed.
    probe.TimeAnswers(settings.latency_answers);
    PacedSendResult sent;
    std::exception_ptr failure;
    std::thread sender = StartSender(settings, segment, sent, failure);
    std::size_t seen = 0;
    std::int64_t progress = MonotonicNs();
    for (;;) {
        std::this_thread::sleep_for(milliseconds(10));
        // Unreadable answers count as handled too. Otherwise a single one would keep the total
        // below the target and the loop would run into its timeout before the real problem is
        // reported.
        const std::size_t handled = probe.timed() + probe.unreadable();
        const std::int64_t now = MonotonicNs();
        if (handled >= settings.latency_answers) break;
        // Any growth restarts the clock. The loop gives up after 1.3 s without progress, long
        // compared with the 500 us between two answers, so lost answers delay the end of a run but
        // do not hang it.
        if (handled != seen) {
            seen = handled;
            progress = now;
        } else if (now - progress > std::chrono::nanoseconds(kQuiet).count() + 1'000'000'000) {
            break;  // the sender needs a moment to start
        }
    }
    // Comes before the checks, so that a sender that failed is reported as such and not mistaken
    // for a run with few answers.
    Finish(sender, failure);
    // Leaving such answers out would make the percentiles rest on a selection, so the run is
    // rejected. Answers that never arrived are accepted and show in the number received.
    if (probe.unreadable() != 0) {
        throw std::runtime_error(std::to_string(probe.unreadable()) +
                                 " timed answers could not be read back from their records");
    }
    return Summarise(probe.Delays());
}

LatencyRun ReferenceLatency(const Settings& settings, const fl::test::Segment& segment,
                            const ReferenceReceiver& reference) {
    PacedSendResult sent;
    std::exception_ptr failure;
    // The reference socket is open already, so answers sent before ReceiveTimed is reached wait in
    // its buffer.
    std::thread sender = StartSender(settings, segment, sent, failure);
    const std::vector<std::int64_t> delays =
        reference.ReceiveTimed(settings.latency_answers, kQuiet + milliseconds(1000));
    Finish(sender, failure);
    return Summarise(delays);
}

// Engine and reference alternate in every repetition, each with a sender in its own segment. In
// Run this follows the bursts, whose simulators have been stopped by then.
LatencyFigures MeasureLatency(const Settings& settings, const fl::test::Segment& engine_segment,
                              const fl::test::Segment& reference_segment, EngineProbe& probe,
                              const ReferenceReceiver& reference) {
    LatencyFigures figures;
    for (std::size_t rep = 0; rep < settings.latency_repetitions; ++rep) {
        figures.engine.push_back(EngineLatency(settings, engine_segment, probe));
        figures.reference.push_back(ReferenceLatency(settings, reference_segment, reference));
        std::fprintf(stderr,
                     "latency #%zu: engine median %.1f us p99 %.1f us, reference %.1f / %.1f us\n",
                     rep + 1, figures.engine.back().median_us, figures.engine.back().p99_us,
                     figures.reference.back().median_us, figures.reference.back().p99_us);
    }
    return figures;
}

// Relative to a single core: 1 ms of CPU time in 10 s is 0.01 %. For several threads together the
// result can exceed 100.
double PercentOfCore(std::int64_t cpu_ns, std::int64_t wall_ns) {
    return 100.0 * static_cast<double>(cpu_ns) / static_cast<double>(wall_ns);
}

// The CPU time of the engine's threads together.
std::int64_t CpuOf(const std::vector<pid_t>& threads) {
    // Works from thread ids, since the engine's threads were started inside the library and no
    // std::thread exists for them here.
    std::int64_t sum = 0;
    for (const pid_t tid : threads) {
        const std::optional<std::int64_t> ns = ThreadCpuNs(tid);
        // Skipping a vanished thread would make the second reading smaller than the first and the
        // difference meaningless, so this ends the measurement.
        if (!ns) throw std::runtime_error("a thread of the engine has gone");
        sum += *ns;
    }
    return sum;
}

// The overload for a thread started here, which can be asked through its handle. The parameter is
// not const because native_handle is not, and the thread must not have been joined yet.
std::int64_t CpuOf(std::thread& thread) {
    clockid_t clock{};
    timespec value{};
    if (pthread_getcpuclockid(thread.native_handle(), &clock) != 0 ||
        clock_gettime(clock, &value) != 0) {
        throw std::runtime_error("no CPU clock for the reference thread");
    }
    return static_cast<std::int64_t>(value.tv_sec) * 1'000'000'000 + value.tv_nsec;
}

// The reference receiver blocked in its receive on a thread of its own; woken
// and joined when it goes, also when a measurement fails.
class IdleReference {
  public:
    IdleReference(const std::string& device, int receive_buffer_request)
        : receiver_(device, receive_buffer_request),
          thread_([this] { receiver_.WaitUntilShutdown(); }) {}
    ~IdleReference() {
        // The order matters: the thread sits in a blocking wait, and without the shutdown first
        // the join would never return.
        receiver_.Shutdown();
        thread_.join();
    }
    // The thread's function holds the address of this object, so a copy would leave it working on
    // the original. Declaring these also keeps the class from being movable.
    IdleReference(const IdleReference&) = delete;
    IdleReference& operator=(const IdleReference&) = delete;

    std::thread& thread() { return thread_; }

  private:
    // Must stay declared before thread_. Members are built in this order, and the thread uses the
    // receiver as soon as it starts.
    ReferenceReceiver receiver_;
    std::thread thread_;
};

// Reads every CPU clock, sleeps for idle_time and reads them again. Only differences are used, so
// what the threads consumed earlier, such as during start-up, does not count.
std::vector<IdleRun> MeasureIdle(const Settings& settings, const std::vector<pid_t>& engine_threads,
                                 const std::string& reference_device, int receive_buffer_request) {
    std::vector<IdleRun> runs;
    for (std::size_t rep = 0; rep < settings.idle_repetitions; ++rep) {
        // Lives for one repetition only. The last one is gone before Run opens its own reference
        // receiver on the same device.
        IdleReference reference(reference_device, receive_buffer_request);
        std::this_thread::sleep_for(milliseconds(200));  // both settled in their waits
        // Wall time is read first here and last at the end, so it encloses all the CPU readings.
        // The surplus is the cost of a few clock calls, which is negligible against seconds of
        // sleep.
        const std::int64_t wall0 = MonotonicNs();
        const std::int64_t engine0 = CpuOf(engine_threads);
        // Covers the engine's and the reference's threads as well, so this figure is not to be
        // added to the other two.
        const std::int64_t process0 = ProcessCpuNs();
        const std::int64_t reference0 = CpuOf(reference.thread());
        std::this_thread::sleep_for(settings.idle_time);
        const std::int64_t engine1 = CpuOf(engine_threads);
        const std::int64_t process1 = ProcessCpuNs();
        const std::int64_t reference1 = CpuOf(reference.thread());
        const std::int64_t wall = MonotonicNs() - wall0;
        IdleRun run;
        run.engine_thread_us = Us(engine1 - engine0);
        run.engine_thread_percent = PercentOfCore(engine1 - engine0, wall);
        run.process_percent = PercentOfCore(process1 - process0, wall);
        run.reference_thread_percent = PercentOfCore(reference1 - reference0, wall);
        std::fprintf(
            stderr, "idle #%zu: engine threads %.5f %%, process %.5f %%, reference %.5f %%\n",
            rep + 1, run.engine_thread_percent, run.process_percent, run.reference_thread_percent);
        runs.push_back(run);
    }
    return runs;
}

// The threads VEMO_Start adds to the process: the receive thread and the
// reader that drains the sockets for it.
std::vector<pid_t> StartEngine(fl::test::VemoExports& vemo) {
    // The engine's threads are found as the difference between two listings. This works only if
    // nothing else starts a thread between this line and the second listing.
    const std::set<pid_t> before = fl::test::ThreadIds();
    if (vemo.Start() != 1) throw std::runtime_error("VEMO_Start failed");
    // Gives the new threads time to appear before they are listed.
    std::this_thread::sleep_for(milliseconds(50));
    std::vector<pid_t> added;
    for (const pid_t tid : fl::test::ThreadIds()) {
        if (before.count(tid) == 0) added.push_back(tid);
    }
    // The idle figure is the sum over these threads, so an unexpected number would mean measuring
    // too little or something foreign. A library that runs with another number of threads needs a
    // change here and in the report's text.
    if (added.size() != 2) {
        throw std::runtime_error("VEMO_Start added " + std::to_string(added.size()) +
                                 " threads, not two");
    }
    return added;
}

// ---- the report ------------------------------------------------------------------

struct Report {
    std::string machine;
    std::string date;
    int receive_buffer_engine = 0;     // reported SO_RCVBUF of the engine's endpoint
    int receive_buffer_reference = 0;  // and of the reference socket
    int receive_buffer_large_reference = 0;
    ParseFigure parse;
    std::vector<BurstFigures> bursts;
    LatencyFigures latency;
    std::vector<IdleRun> idle;
    // The span runs from before the engine's start until after its stop and so includes the idle
    // periods, which pull the share down.
    double machine_busy_share = 0;  // of all cores, over the network measurements
};

struct Goal {
    std::string text;
    std::string measured;
    bool met = false;
};

// Derives the goals from the report alone. Section prints them and Run turns them into the exit
// code, each with its own call, so the table and the exit code follow the same rules.
std::vector<Goal> Goals(const Report& report) {
    std::vector<Goal> goals;
    for (const BurstFigures& burst : report.bursts) {
        if (burst.modules != 1000) continue;
        // The median is given only as information; the worst run alone decides.
        const std::size_t median_lost =
            MedianOf(burst.engine, [](const BurstRun& r) { return r.lost; });
        const std::size_t worst_lost =
            WorstOf(burst.engine, [](const BurstRun& r) { return r.lost; });
        // Every lost answer is a module missing from the user's list: any run counts.
        goals.push_back(
            {"a burst of 1000 simultaneous answers arrives with none lost, no load added",
             std::to_string(median_lost) + " lost (median), " + std::to_string(worst_lost) +
                 " in the worst of " + std::to_string(burst.engine.size()) + " runs",
             worst_lost == 0});
    }
    // The comparison uses the unrounded value: a speedup of 3.96 is printed as 4.0 times and still
    // does not meet the goal.
    goals.push_back(
        {"the parser handles an answer at least 4 times as fast as the reference "
         "parser (a search per key)",
         Format("%.1f times", report.parse.speedup), report.parse.speedup >= 4.0});
    if (!report.latency.engine.empty()) {
        // The median over the runs, so a single disturbed run does not decide: percentiles of 400,
        // 600 and 1500 us give 600 us and meet the goal. The burst goal is stricter and looks at
        // the worst run.
        const double p99 =
            MedianOf(report.latency.engine, [](const LatencyRun& r) { return r.p99_us; });
        goals.push_back(
            {"pick-up latency, 99th percentile, under 1 ms", Format("%.1f us", p99), p99 < 1000.0});
    }
    if (!report.idle.empty()) {
        const double percent =
            MedianOf(report.idle, [](const IdleRun& r) { return r.engine_thread_percent; });
        goals.push_back({"an idle started engine uses under 0.1 % of a core",
                         Format("%.4f %%", percent), percent < 0.1});
    }
    return goals;
}

// What the losses of the runs show, in words, so that a rerun explains itself.
std::string BurstNotes(const Report& report, bool cores_split) {
    struct Tally {
        const char* receiver;
        // A pointer to one of the vectors in BurstFigures. It lets the same loop below add up each
        // of the three receivers.
        std::vector<BurstRun> BurstFigures::*runs;
        std::size_t runs_in_all = 0, runs_with_loss = 0, lost = 0;
        std::uint64_t drops = 0;
        double longest_pause_ms = 0;
    };
    // The text further down takes the engine from index 0 and the reference from index 1, so the
    // order of the first two entries is fixed.
    Tally tallies[] = {{"the engine", &BurstFigures::engine},
                       {"the reference", &BurstFigures::reference},
                       {"the reference with the larger buffer", &BurstFigures::large_reference}};
    std::size_t lost = 0;
    std::uint64_t drops = 0;
    // Adds up over all sizes and repetitions: four sizes with five repetitions make 20 runs per
    // receiver.
    for (Tally& tally : tallies) {
        for (const BurstFigures& burst : report.bursts) {
            for (const BurstRun& run : burst.*tally.runs) {
                ++tally.runs_in_all;
                tally.lost += run.lost;
                tally.drops += run.buffer_drops;
                tally.longest_pause_ms = std::max(tally.longest_pause_ms, run.longest_pause_ms);
                if (run.lost > 0) ++tally.runs_with_loss;
            }
        }
        lost += tally.lost;
        drops += tally.drops;
    }
    std::ostringstream out;
    // Only when none of the three receivers lost anything. One lost answer of a reference is
    // enough for the long text, even if the engine received everything.
    if (lost == 0) {
        out << "No answer was lost in any run (no load added by the benchmark).\n";
        return out.str();
    }
    out << "Runs with lost answers (no load added by the benchmark):";
    const char* separator = " ";
    for (const Tally& tally : tallies) {
        out << separator << tally.receiver << " " << tally.runs_with_loss << " of "
            << tally.runs_in_all << " (" << tally.lost << " answers)";
        separator = ", ";
    }
    // The two totals are printed side by side because they need not agree: an answer can be
    // missing without having been dropped for a full buffer.
    out << ". The kernel counted " << drops << " of the " << lost
        << " lost answers as dropped for a full receive buffer. The simulator sends a burst as "
           "fast as the veth pair takes it, so a receiver keeps up only while it holds the CPU; "
           "the longest pauses between two received answers were "
        << Format("%.1f ms", tallies[0].longest_pause_ms) << " (engine) and "
        << Format("%.1f ms", tallies[1].longest_pause_ms) << " (reference). A buffer of "
        << report.receive_buffer_engine << " bytes holds about "
        << report.receive_buffer_engine / kBufferBytesPerAnswer << " answers (~"
        << kBufferBytesPerAnswer << " bytes of buffer each on veth); one of "
        << report.receive_buffer_large_reference << " bytes about "
        << report.receive_buffer_large_reference / kBufferBytesPerAnswer << ".";
    // With the cores split a simulator and its receiver cannot share one, so this explanation
    // would not apply.
    if (!cores_split) {
        out << " Here a simulator and its receiver may share a core: on veth the sending process "
               "also does the kernel's delivery work, and the scheduler likes to wake a receiver "
               "on its waker's core, so the two take turns of a few milliseconds. "
               "`--split-cores` keeps them apart (the wake-ups then cross cores, which can "
               "lengthen the pick-up latency instead).";
    }
    out << "\n";
    return out.str();
}

// Builds the whole Markdown section as text and measures nothing itself. Much of the prose
// describes how Run wires things up, such as the roles of segments a to d and the two engine
// threads, and has to be changed along with it.
std::string Section(const Settings& settings, const Report& report) {
    std::ostringstream out;
    out << kHeading << "\n\n";
    out << "Measured " << report.date << " on " << report.machine << "; all cores together were "
        << Format("%.0f %%", 100.0 * report.machine_busy_share)
        << " busy during the network measurements (this benchmark and whatever else ran).\n\n";
    out << "Rerun as root (the benchmark builds network namespaces; without root it prints the "
           "parser figure and skips): `scripts/bench` runs every benchmark and publishes this "
           "file. `ctest --test-dir build -L bench` writes it as `build/bench/performance.md` "
           "(this file with this section rewritten), `build/bin/vemo_bench --write PATH` puts "
           "the section into PATH, and without `--write` the binary only prints it. Other "
           "sections of the file are kept. `--split-cores` "
           "runs the simulators and senders on the upper half of the cores and the receivers on "
           "the lower half; `--library PATH` measures another build of the library.\n\n";
    out << "Set-up: the benchmark's own network namespace is the host, joined by veth pairs to "
           "four segment namespaces a to d. The library (loaded with dlopen) has two endpoints, "
           "on `fl-a` (where the modules answer) and `fl-b` (idle), and is started once; its "
           "callback runs the measurements. The reference receiver is one socket of the same "
           "kind as an endpoint (0.0.0.0:3250 tied to `fl-c`) asking for the same receive "
           "buffer, read by a plain blocking `recv` loop that only counts and timestamps; "
           "segment d holds a second one with a larger buffer for the bursts. Cores: "
        << (settings.core_split ? "simulators and senders apart from the receivers (--split-cores)"
                                : "shared by all, as the scheduler places them")
        << ". Reported receive buffer: engine " << report.receive_buffer_engine
        << " bytes, reference " << report.receive_buffer_reference << " bytes (`net.core.rmem_max` "
        << ReadSysctl("/proc/sys/net/core/rmem_max")
        << "). Ratios are engine / reference. Medians are over the repetitions given; every "
           "timestamp is CLOCK_MONOTONIC, which all namespaces share.\n\n";

    out << "### Goals\n\n| goal | measured | met |\n|---|---|---|\n";
    for (const Goal& goal : Goals(report)) {
        out << "| " << goal.text << " | " << goal.measured << " | " << (goal.met ? "yes" : "NO")
            << " |\n";
    }

    out << "\n### Burst: N modules answer one scan at once\n\n";
    out << "`vemo-sim --count N` in segment a answers the engine's `VEMO_SendModuleScan`; an "
           "identical simulator in segment c answers the reference receiver's scan (run "
           "separately). Received: distinct records taken with `VEMO_GetResponse`, which must "
           "equal the kind-1 events. Time: from the scan to the last record queued (its "
           "callback), or to the reference's last `recv`. Buffer drops: `RcvbufErrors` of "
           "`/proc/net/snmp` during the run. Longest pause: the longest time between two "
           "answers received (a receiver that did not get the CPU). Peak queue: the most buffer "
           "the waiting answers took (`SO_MEMINFO`, sampled every 100 us), as a share of the "
           "reported receive buffer. The last row of each N is the reference receiver once more "
           "(segment d, its own simulator) forcing "
        << kLargeBufferRequest
        << " bytes of buffer past the cap (`SO_RCVBUFFORCE`): what a larger buffer changes. "
        << settings.burst_repetitions
        << " repetitions; lost, peak queue and buffer drops are given as median / worst.\n\n";
    out << "| N | receiver | received | lost | time | longest pause | peak queue | buffer drops "
           "| received ratio | time ratio |\n";
    out << "|---|---|---|---|---|---|---|---|---|---|\n";
    // These pick one figure each and are shared by the table rows and the ratios, so both are
    // computed from the same fields.
    auto received = [](const BurstRun& r) { return r.received; };
    auto lost = [](const BurstRun& r) { return r.lost; };
    auto time = [](const BurstRun& r) { return r.ms_to_last; };
    auto pause = [](const BurstRun& r) { return r.longest_pause_ms; };
    auto drops = [](const BurstRun& r) { return r.buffer_drops; };
    auto peak = [](const BurstRun& r) { return r.peak_queue_share; };
    // Writes eight of the ten columns itself. The ratios argument has to supply the last two,
    // including the bar between them.
    auto row = [&](std::size_t modules, const std::string& receiver,
                   const std::vector<BurstRun>& runs, const std::string& ratios) {
        out << "| " << modules << " | " << receiver << " | " << MedianOf(runs, received) << " | "
            << MedianOf(runs, lost) << " / " << WorstOf(runs, lost) << " | "
            << Format("%.2f ms", MedianOf(runs, time)) << " | "
            << Format("%.2f ms", MedianOf(runs, pause)) << " | "
            << Format("%.0f %%", 100.0 * MedianOf(runs, peak)) << " / "
            << Format("%.0f %%", 100.0 * WorstOf(runs, peak)) << " | " << MedianOf(runs, drops)
            << " / " << WorstOf(runs, drops) << " | " << ratios << " |\n";
    };
    for (const BurstFigures& burst : report.bursts) {
        // Engine divided by reference, so a received ratio below 1 means that the engine got fewer
        // answers, and a time ratio above 1 that it took longer.
        const std::string ratios =
            Ratio(static_cast<double>(MedianOf(burst.engine, received)),
                  static_cast<double>(MedianOf(burst.reference, received))) +
            " | " + Ratio(MedianOf(burst.engine, time), MedianOf(burst.reference, time));
        row(burst.modules, "engine", burst.engine, ratios);
        // The bare bar stands for two empty ratio cells and keeps the row at ten columns.
        row(burst.modules, "reference", burst.reference, " | ");
        row(burst.modules,
            "reference, " + std::to_string(report.receive_buffer_large_reference) + " B buffer",
            burst.large_reference, " | ");
    }
    out << "\n" << BurstNotes(report, settings.core_split.has_value());

    out << "\n### Pick-up latency\n\n";
    out << settings.latency_answers << " timed scan answers per run, broadcast one at a time every "
        << settings.latency_gap.count()
        << " us by a plain sender in the segment; each carries the sender's clock reading (taken "
           "right before formatting and sending) in its host name. Engine: from that reading to "
           "the callback, which takes the record with `VEMO_GetResponse` to read it. Reference: "
           "to the return of `recv`. Per run the median, 99th percentile and maximum; the table "
           "gives the median of each over "
        << settings.latency_repetitions << " runs.\n\n";
    out << "| receiver | answers | median | 99th percentile | maximum |\n|---|---|---|---|---|\n";
    // Each column is a median of its own over the runs, so the figures in one row may come from
    // different runs.
    auto latency_row = [&out](const char* name, const std::vector<LatencyRun>& runs) {
        out << "| " << name << " | "
            << MedianOf(runs, [](const LatencyRun& r) { return r.received; }) << " | "
            << Format("%.1f us", MedianOf(runs, [](const LatencyRun& r) { return r.median_us; }))
            << " | "
            << Format("%.1f us", MedianOf(runs, [](const LatencyRun& r) { return r.p99_us; }))
            << " | "
            << Format("%.1f us", MedianOf(runs, [](const LatencyRun& r) { return r.max_us; }))
            << " |\n";
    };
    latency_row("engine", report.latency.engine);
    latency_row("reference", report.latency.reference);
    {
        // The ratio is taken between the medians already shown in the rows above. The cells for
        // answers and maximum stay empty but must be there to fill the columns.
        auto median = [](const LatencyRun& r) { return r.median_us; };
        auto p99 = [](const LatencyRun& r) { return r.p99_us; };
        out << "| ratio | | "
            << Ratio(MedianOf(report.latency.engine, median),
                     MedianOf(report.latency.reference, median))
            << " | "
            << Ratio(MedianOf(report.latency.engine, p99), MedianOf(report.latency.reference, p99))
            << " | |\n";
    }

    out << "\n### Idle cost\n\n";
    out << "The started engine with its two endpoints and no traffic, over "
        << settings.idle_time.count() << " s, " << settings.idle_repetitions
        << " repetitions: CPU time of the engine's two threads together (their thread CPU clocks, "
           "found as the threads `VEMO_Start` added), of the whole benchmark process (which only "
           "sleeps "
           "meanwhile), and of the reference receiver's thread blocked in `recv` at the same "
           "time, as % of one core.\n\n";
    out << "| engine threads | their CPU time | whole process | reference thread |\n"
           "|---|---|---|---|\n";
    // Four decimals are needed at this scale: 400 us of CPU time in 10 s is 0.0040 %, which two
    // decimals would show as zero.
    out << "| "
        << Format("%.4f %%",
                  MedianOf(report.idle, [](const IdleRun& r) { return r.engine_thread_percent; }))
        << " | "
        << Format("%.0f us",
                  MedianOf(report.idle, [](const IdleRun& r) { return r.engine_thread_us; }))
        << " | "
        << Format("%.4f %%",
                  MedianOf(report.idle, [](const IdleRun& r) { return r.process_percent; }))
        << " | "
        << Format("%.4f %%", MedianOf(report.idle,
                                      [](const IdleRun& r) { return r.reference_thread_percent; }))
        << " |\n";

    out << "\n### Parse throughput\n\n";
    out << "One full scan answer of "
        << "all thirteen keys ("
        << "as the sender above writes it) "
           "handled as the receive thread handles each datagram: `ClassifyAnswer`, the 0xFF "
           "preset of the record, `ParseScanAnswer` (vemo_protocol). Median over "
        << settings.parse_repetitions << " loops of " << settings.parse_answers
        << " answers, timed by the thread's own CPU clock (time spent descheduled on a busy "
           "machine "
           "is left out).\n\n";
    out << "The reference parser (tests/support) is written from the answer rules alone: it "
           "lowers the text once and searches each key over the whole of it. Both "
           "handle the same 64 answers in the same rounds, taking turns at going first; the "
           "ratio is the median of the rounds' ratios.\n\n";
    out << "| answers per second | per answer | reference parser, per answer | reference / "
           "library |\n|---|---|---|---|\n";
    // The last cell is the figure Goals compares with 4. It is reference divided by library, the
    // opposite way round from the network ratios, so here a larger number is better for the
    // library.
    out << "| " << Format("%.0f", report.parse.answers_per_second) << " | "
        << Format("%.0f ns", report.parse.ns_per_answer) << " | "
        << Format("%.0f ns", report.parse.reference_ns_per_answer) << " | "
        << Format("%.1f", report.parse.speedup) << " |\n";
    return out.str();
}

// ---- the program -------------------------------------------------------------------

void PrintUsage() {
    std::printf(
        "usage: vemo_bench [--write PATH] [--library PATH] [--split-cores] [--quick]\n"
        "  --write PATH    put the section into the Markdown file PATH (other sections kept)\n"
        "  --library PATH  measure this libvemo.so.2 instead of the one of this build\n"
        "  --split-cores   run the simulators and senders on the upper half of the cores,\n"
        "                  everything else (the receivers) on the lower half\n"
        "  --quick         one short repetition of everything, to try the benchmark itself\n");
}

// An empty result makes main print the usage and exit with 2. The options may come in any order,
// since each one sets different fields.
std::optional<Settings> ParseArguments(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but stands last fails the second condition and falls
        // through to the final branch, so it is treated like an unknown argument.
        if (arg == "--write" && i + 1 < argc) {
            settings.write_path = argv[++i];
        } else if (arg == "--library" && i + 1 < argc) {
            settings.library_path = argv[++i];
        } else if (arg == "--split-cores") {
            // An empty split is turned into a usage error here, so the option never leads to an
            // unsplit run whose report claims nothing about it.
            settings.core_split = SplitCores();
            if (!settings.core_split) return std::nullopt;
        } else if (arg == "--quick") {
            // The burst sizes, the latency gap and the number of answers per parse loop stay as
            // they are, so every goal is still judged. With a single repetition median and worst
            // are the same value.
            settings.burst_repetitions = 1;
            settings.latency_answers = 1000;
            settings.latency_repetitions = 1;
            settings.idle_repetitions = 1;
            settings.idle_time = std::chrono::seconds(2);
            settings.parse_repetitions = 3;
        } else {
            return std::nullopt;
        }
    }
    return settings;
}

// Carries out the whole benchmark in a fixed order: parser, topology, library, idle cost, bursts,
// latency, report. Failures in between are thrown and end in main; only a topology that cannot be
// built ends the run early with a normal return.
int Run(const Settings& settings) {
    // Threads made from here on (the receive thread too) inherit the binding.
    if (settings.core_split) BindToCores(0, settings.core_split->receivers);
    Report report;
    report.machine = MachineText();
    report.date = TodayText();
    // Done before the topology because it needs no network, so the figure is available even when
    // the rest is skipped.
    report.parse = MeasureParse(settings.parse_repetitions, settings.parse_answers);
    std::fprintf(stderr, "parse: %.0f answers/s, %.0f ns per answer, reference %.0f ns: %.1fx\n",
                 report.parse.answers_per_second, report.parse.ns_per_answer,
                 report.parse.reference_ns_per_answer, report.parse.speedup);

    std::string why;
    // Declared before the library, the probe and the receivers. Locals are destroyed in reverse
    // order, so the topology is still there while those are taken down.
    std::unique_ptr<fl::test::Topology> topology = fl::test::Topology::Create(why);
    if (!topology) {
        std::printf("SKIPPED: %s\n", why.c_str());
        return kSkipped;
    }
    fl::test::Segment& a = topology->AddSegment("a", "10.1.0");
    fl::test::Segment& b = topology->AddSegment("b", "10.2.0");
    fl::test::Segment& c = topology->AddSegment("c", "10.3.0");
    fl::test::Segment& d = topology->AddSegment("d", "10.4.0");

    fl::test::VemoExports vemo(settings.library_path);
    if (!vemo.error().empty()) throw std::runtime_error("loading the library: " + vemo.error());
    // Device 0 is segment a, where the simulators and senders for the engine run; device 1 only
    // gives the engine a second endpoint without traffic. A result other than 1 counts as failure.
    if (vemo.SetNetworkDevice(0, a.host_address().c_str()) != 1 ||
        vemo.SetNetworkDevice(1, b.host_address().c_str()) != 1) {
        throw std::runtime_error("VEMO_SetNetworkDevice failed");
    }
    // Searched after the devices have been set and before the engine starts, so the endpoint's
    // socket must exist by then.
    const std::optional<int> endpoint = FindEndpointSocket(a.host_interface());
    if (!endpoint) throw std::runtime_error("no endpoint socket found on " + a.host_interface());
    // Half of this is requested for the reference: if the engine's socket reports 524288, asking
    // for 262144 makes the kernel report 524288 again, and both receivers have the same room.
    report.receive_buffer_engine = ReceiveBufferOf(*endpoint);
    // The kernel reports twice what was asked for.
    const int buffer_request = report.receive_buffer_engine / 2;

    // Uses vemo for as long as it exists, so it is declared after it and destroyed before it.
    EngineProbe probe(vemo);
    const MachineTicks machine_before = ReadMachineTicks();
    const std::vector<pid_t> engine_threads = StartEngine(vemo);
    // First among the network measurements, while no simulator or sender has been started and the
    // engine sees no traffic from them.
    report.idle = MeasureIdle(settings, engine_threads, c.host_interface(), buffer_request);
    {
        // The block limits the life of both reference receivers to the measurements that use them;
        // the first takes over the segment from the idle measurement.
        const ReferenceReceiver reference(c.host_interface(), buffer_request);
        report.receive_buffer_reference = ReceiveBufferOf(reference.Descriptor());
        // The true asks for the size to be forced past the system's cap, unlike the plain request
        // of the first receiver.
        const ReferenceReceiver large_reference(d.host_interface(),
                                                BufferRequest{kLargeBufferRequest, true});
        report.receive_buffer_large_reference = ReceiveBufferOf(large_reference.Descriptor());
        report.bursts =
            MeasureBursts(settings, vemo, probe, {a, *endpoint, c, reference, d, large_reference});
        report.latency = MeasureLatency(settings, a, c, probe, reference);
    }
    // The idle figure is only worth quoting if the clock it was read from counts at all.
    if (CpuOf(engine_threads) == 0) {
        throw std::runtime_error("the engine threads' CPU clocks read 0 after all the bursts");
    }
    vemo.Stop();
    report.machine_busy_share = BusyShare(machine_before, ReadMachineTicks());

    const std::string section = Section(settings, report);
    std::printf("%s", section.c_str());
    // The section has been printed by now, so the result is on stdout even if writing the file
    // fails.
    if (!settings.write_path.empty()) {
        WriteSection(settings.write_path, kHeading, section);
        std::printf("\nwritten to %s\n", settings.write_path.c_str());
    }
    // One missed goal is enough for exit code 1, so a caller such as ctest sees it as a failure.
    // The section has been printed and written before that.
    bool all_met = true;
    for (const Goal& goal : Goals(report)) all_met = all_met && goal.met;
    return all_met ? 0 : 1;
}

}  // namespace
}  // namespace bench

// Arguments are checked before anything is measured. Exceptions thrown during the run end up here
// as a message on stderr, and they share exit code 1 with a missed goal; the message tells the two
// apart.
int main(int argc, char** argv) {
    const std::optional<bench::Settings> settings = bench::ParseArguments(argc, argv);
    if (!settings) {
        bench::PrintUsage();
        return 2;
    }
    try {
        return bench::Run(*settings);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vemo_bench: %s\n", error.what());
        return 1;
    }
}
