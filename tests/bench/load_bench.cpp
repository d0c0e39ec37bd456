// Benchmark of discovery as users meet it at the machine's limit: bursts of
// thousands of simultaneous answers taken by a caller while they arrive, on
// this machine's receive-buffer limit and on a stock one; how many answers per
// second the library drains from a full socket; how late it picks up answers
// at a steady rate; and `vemo scan` and the tool listing 5,000 and 20,000
// modules. Every figure of the library stands beside a bare socket loop's
// measured in the same run.
//
// The measured side runs as programs of their own (receive_probe,
// tool_scan_probe, vemo) with the scheduling and buffer cap of the row; the
// simulated modules and the paced sender run at normal priority. Prints a
// Markdown section and, with --write, puts it into the performance document.
// Needs root for the network namespaces; without it exits 77 (skipped).
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "cpu_load.h"
#include "cpu_time.h"
#include "paced_sender.h"
#include "parse_bench.h"
#include "performance_doc.h"
#include "process_probes.h"
#include "report_text.h"
#include "statistics.h"
#include "topology.h"

namespace bench {
namespace {

using std::chrono::milliseconds;

// Kept apart from the other exit codes: 1 means a goal was missed or an exception ended the run, 2
// means the arguments were not understood. A caller can so tell "could not measure here" from
// "measured and too slow".
constexpr int kSkipped = 77;
// Section prints this as its first line and RunBenchmark passes the same constant to WriteSection,
// so the heading that names the section and the one inside it cannot drift apart.
constexpr const char* kHeading = "## Discovery at the machine's limit";
// Serves three ways: as the number handed to the shim, as part of the row name "stock 212992" that
// Goals and Findings search for, and as the buffer size from which Findings works out how many
// answers fit.
constexpr int kStockCap = 212992;  // net.core.rmem_max of a stock Debian
// The reference with a buffer that really is larger: forced past any cap.
constexpr int kForcedReferenceRequest = 16 << 20;
// The bare loops ask for what the library asks for; the cap cuts both alike.
constexpr int kBareRequest = 8 << 20;
// Used both as the simulator's module count and as the probe's --expect, in MeasureCapacity and
// MeasureLiveCapacity. The two have to agree: a probe expecting more than the simulator sends
// would wait for answers that do not come.
constexpr std::size_t kCapacityAnswers = 20000;

// Goals and Findings look rows up by the literal values 20000 modules, 2000/s and 50000/s. If
// 20000 is taken out of burst_sizes or program_sizes, the first goal finds no row and counts as
// missed; if the 50000 rate is taken out, the latency goal is left out of the table without a
// word.
struct Settings {
    // Empty means the section is printed to standard output and written nowhere. ParseArguments
    // refuses a path together with only, because a partial run makes no section.
    std::string write_path;
    // One table measured alone while working on it: figures on standard
    // error only, no section printed or written.
    std::string only;
    std::vector<std::size_t> burst_sizes{1000, 5000, 20000};
    std::vector<std::size_t> program_sizes{5000, 20000};
    // Runs per row of the bursts, both capacity tables, vemo and the tool; the loaded bursts and
    // the latency have counts of their own below. It must be at least 1, because the report takes
    // the smallest and largest element of the per-run figures.
    std::size_t repetitions = 5;
    // Paired runs of the bursts under load: one run of a receiver says little
    // on a loaded machine, where losses range from none to most of a burst.
    std::size_t loaded_repetitions = 12;
    // Paired runs of the pick-up latency: single runs' p99 ratios ranged from
    // 0.15 to 2.5 over five, so the goal is judged on the median of many.
    std::size_t latency_repetitions = 15;
    // How long the sender works follows from the two numbers: 4000 answers at 2000/s take 2 s,
    // 20000 at 50000/s take 0.4 s. LatencyOnce waits 30 s for the probe to end after sending, so a
    // new entry has to fit well inside that.
    struct Rate {
        std::size_t per_second;
        std::size_t answers;
    };
    std::vector<Rate> rates{{2000, 4000}, {50000, 20000}};
};

// The position in the list carries meaning. RunBenchmark adds the real-time entry first, if it is
// allowed, and the normal one last, and other code takes front() as the best scheduling and back()
// as normal. When real time is refused, both are the same single entry.
struct Scheduling {
    // Part of the key by which rows are found again, compared as plain text. Findings also
    // compares it with the literal "real-time", so renaming the entry in RunBenchmark alone would
    // drop the sentence about the kernel's real-time limit.
    std::string name;
    std::vector<std::string> prefix;  // put before the measured program
};

// A receive-buffer cap imitated by the preloaded shim; none for the forced reference.
struct Cap {
    // Part of the key of a row: CheckCapTook finds the limit belonging to a row by this name, and
    // Find matches on it. Two caps need different names, which is why RunBenchmark puts a prefix
    // before the number: the machine's limit may equal the stock one.
    std::string name;
    // The value as a program would request it, before the kernel doubles it; CheckCapTook allows
    // for the doubling.
    int bytes = 0;
};

// ---- running the measured programs ----------------------------------------

std::string Joined(const std::vector<std::string>& words) {
    // For messages to people only: words are joined by single spaces without quoting, so an
    // argument containing a space cannot be told from two.
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

// Builds one argv in the order env needs: NAME=VALUE words first, then the command. With real time
// and the stock cap, vemo becomes: /usr/bin/env LD_PRELOAD=... FL_TEST_RCVBUF_CAP=212992
// /usr/bin/chrt -f 10 vemo scan --json. The variables reach the measured program because chrt
// executes it with the environment it was given itself.
std::vector<std::string> Command(const Scheduling& scheduling, const std::optional<Cap>& cap,
                                 const std::vector<std::string>& environment,
                                 const std::vector<std::string>& program) {
    std::vector<std::string> argv{"/usr/bin/env"};
    // Without a cap the shim is not loaded at all. The forced reference and the capacity runs
    // depend on that, because the shim refuses SO_RCVBUFFORCE.
    if (cap) {
        argv.push_back(std::string("LD_PRELOAD=") + FL_BENCH_BUFFER_CAP_SHIM);
        argv.push_back("FL_TEST_RCVBUF_CAP=" + std::to_string(cap->bytes));
    }
    // These must stay ahead of the prefix: env takes its first word without an equals sign as the
    // command, and a variable placed after chrt's options would be run as a program.
    argv.insert(argv.end(), environment.begin(), environment.end());
    argv.insert(argv.end(), scheduling.prefix.begin(), scheduling.prefix.end());
    argv.insert(argv.end(), program.begin(), program.end());
    return argv;
}

// The key=value figures of the first output line that starts with word.
std::optional<std::map<std::string, double>> FiguresOf(const std::vector<std::string>& lines,
                                                       const std::string& word) {
    for (const std::string& line : lines) {
        // The added space makes the whole first word match, so looking for "burst" skips a line
        // that starts with "bursts". Searching backwards from position 0 tests the start of the
        // line alone.
        if (line.rfind(word + " ", 0) != 0) continue;
        std::map<std::string, double> figures;
        std::istringstream tokens(line.substr(word.size() + 1));
        for (std::string token; tokens >> token;) {
            const std::size_t equals = token.find('=');
            if (equals != std::string::npos) {
                // The line "burst received=19700 ms=41.5" gives received 19700 and ms 41.5. Tokens
                // without an equals sign are passed over and a repeated key keeps its last value,
                // while a value that is no number makes stod throw and ends the benchmark.
                figures[token.substr(0, equals)] = std::stod(token.substr(equals + 1));
            }
        }
        return figures;
    }
    // Tells the caller that the program printed no such line. The callers that read a single line
    // turn this into an exception naming the command, so a silent probe does not become a row of
    // zeros.
    return std::nullopt;
}

// FiguresOf stops at its first match, so each line is handed to it as a list of one. The results
// keep the order of the output, and lines starting with another word leave no gap.
std::vector<std::map<std::string, double>> AllFiguresOf(const std::vector<std::string>& lines,
                                                        const std::string& word) {
    std::vector<std::map<std::string, double>> all;
    for (const std::string& line : lines) {
        if (auto figures = FiguresOf({line}, word)) all.push_back(std::move(*figures));
    }
    return all;
}

// The first clause of a message: it says what happened; the advice after it is
// the same every time.
std::string Gist(std::string line) {
    // Without a colon or bracket the search gives npos, the largest size_t, and min then keeps the
    // whole line. "3 missing (raise the limit)" is cut to "3 missing " and loses its trailing
    // space in the loop below.
    line.resize(std::min(line.find_first_of(":("), line.size()));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// Reads "granted 425984" as 425984; 8 is the length of the word with its space. A missing line
// gives 0, which passes CheckCapTook because 0 exceeds no cap.
int GrantedOf(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        if (line.rfind("granted ", 0) == 0) return std::stoi(line.substr(8));
    }
    return 0;
}

// For programs whose failure makes the measurement worthless: a nonzero exit or a timeout throws,
// and with it the whole benchmark ends rather than continuing with a hole in the table.
// VemoScanOnce goes round this because vemo's exit status is itself a result there.
fl::test::RunResult RunMeasured(const fl::test::Topology& topology,
                                const std::vector<std::string>& argv, milliseconds limit) {
    fl::test::RunResult result = topology.RunInHost(argv, {}, limit);
    if (result.exit_code != 0 || result.timed_out) {
        throw std::runtime_error(Joined(argv) + ": exit " + std::to_string(result.exit_code) +
                                 (result.timed_out ? " (timed out)" : "") + ": " +
                                 result.error_text);
    }
    return result;
}

// ---- the figures ------------------------------------------------------------

struct Run {
    // The figures are all double so that one pointer to member, such as &Run::lost, selects the
    // field in MedianOf, WorstOf and SumOf. A field of another type could not be passed to them.
    double received = 0;
    // Worked out here as modules minus received, not reported by the measured program: 20000
    // modules and 19700 received give 300.
    double lost = 0;
    // The span depends on the source: the probe's or the tool's own timing for bursts and window
    // scans, but the whole command from start to exit for vemo. Times of different receivers in
    // the programs table are therefore not like for like.
    double ms = 0;
    double drops = 0;     // RcvbufErrors during the run
    // Filled from the probe's burst line; it stays 0 for vemo and the tool, which is why Findings
    // reads pauses from the bursts alone.
    double pause_ms = 0;  // the longest time between two answers taken
    std::string note;     // what the program said (vemo's status, the tool's messages)
};

// One table row with its repeated runs. Modules, cap, scheduling and receiver together are the key
// Find searches by; if two rows shared a key, the first would be the one found.
struct Series {
    std::size_t modules = 0;
    std::string cap;
    std::string scheduling;
    std::string receiver;
    // Overwritten by each BurstRun, so the table shows what the last run was granted. It stays 0
    // for vemo and the tool, whose table has no such column.
    int granted = 0;
    std::vector<Run> runs;

    // Which of the three summaries is used matters. Losses of 0, 0 and 300 in three runs have a
    // median of 0, a worst of 300 and a sum of 300, so a goal judged on the median would hide the
    // bad run.
    double MedianOf(double Run::*field) const {
        std::vector<double> values;
        for (const Run& run : runs) values.push_back(run.*field);
        return Median(values);
    }
    // Worst means highest, which suits losses and drops but not received. Starting at 0 also makes
    // a series without runs give 0.
    double WorstOf(double Run::*field) const {
        double worst = 0;
        for (const Run& run : runs) worst = std::max(worst, run.*field);
        return worst;
    }
    // The run that lost the most (the first of equals); an empty one when there is none.
    Run WorstRun() const {
        // The -1 lets a run that lost nothing win the first comparison. With a start of 0, a
        // series without losses would return this blank Run, and the programs table would show no
        // exit status or message for it.
        Run worst;
        worst.lost = -1;
        for (const Run& run : runs) {
            if (run.lost > worst.lost) worst = run;
        }
        return runs.empty() ? Run{} : worst;
    }
    // Used where two receivers are compared over the same number of runs. On unequal counts the
    // sums would say nothing about which one loses more.
    double SumOf(double Run::*field) const {
        double sum = 0;
        for (const Run& run : runs) sum += run.*field;
        return sum;
    }
};

// LatencyOnce fills this by position, not by name. Since all the fields are doubles, swapping two
// here would compile and silently exchange the figures.
struct LatencyRun {
    double received = 0, p50_us = 0, p99_us = 0, max_us = 0, drops = 0, cpu_percent = 0;
};

// The latency counterpart of Series: rate, scheduling and receiver are the key FindLatency uses.
// The order of runs matters as well, because run i of the library is paired with run i of the bare
// receiver.
struct LatencySeries {
    std::size_t per_second = 0;
    std::string scheduling;
    std::string receiver;
    std::vector<LatencyRun> runs;

    double MedianOf(double LatencyRun::*field) const {
        std::vector<double> values;
        for (const LatencyRun& run : runs) values.push_back(run.*field);
        return Median(values);
    }
};

// The library's p99 over the bare receiver's, run by run: they ran in pairs,
// the library first, so each ratio compares two runs on the same machine.
std::vector<double> PairedP99Ratios(const LatencySeries& library, const LatencySeries& bare) {
    // Library p99s of 30 and 12 us against bare ones of 20 and 10 us give 1.5 and 1.2. Dividing
    // within a pair cancels what the machine was doing at that moment, which a ratio of two
    // medians would not.
    std::vector<double> ratios;
    // The shorter series sets the number of pairs, so a run without a partner is ignored rather
    // than read past the end.
    for (std::size_t i = 0; i < std::min(library.runs.size(), bare.runs.size()); ++i) {
        // The tiny lower bound keeps a bare p99 of 0 from dividing by zero; the ratio then becomes
        // huge and counts against the library.
        ratios.push_back(library.runs[i].p99_us / std::max(bare.runs[i].p99_us, 1e-9));
    }
    return ratios;
}

// The receiver name is at once the probe's --receiver argument, the text in the table and what
// Goals, Findings and Section compare with, so changing it means changing all of them. Both
// vectors get one entry per run in the same order.
struct CapacitySeries {
    std::string receiver;
    std::vector<double> per_second;
    std::vector<double> received;
    // Summed over the runs, unlike the two vectors. In the live table the same field holds the
    // drops during the burst, because RecordCapacityRun is told which key to read.
    double fill_drops = 0;
};

// Filled step by step by RunBenchmark and afterwards read by Goals, Findings and Section. A vector
// left empty means that table was not measured; schedulings has at least the normal entry before
// anything reads front() or back().
struct Report {
    std::string machine, date, rmem_max, rt_runtime, rt_period;
    double machine_busy_share = 0;  // of all cores, over the measurements
    std::vector<Scheduling> schedulings;
    bool realtime = false;
    int capacity_cpu = -1;
    ParseFigure parse;
    std::vector<Series> bursts;
    // The bursts under the load the benchmark made, and how busy all cores
    // were meanwhile.
    std::vector<Series> loaded;
    // Set by MeasureLoadedBursts through the report it is handed, together with loaded_busy_share,
    // while the rows themselves are its return value. Goals quotes it in the text of the goals
    // under load.
    std::string load;
    double loaded_busy_share = 0;
    std::vector<CapacitySeries> capacity;
    // The same receivers on the same core taking a burst while it arrives.
    std::vector<CapacitySeries> live;
    std::vector<LatencySeries> latency;
    std::vector<Series> programs;                              // vemo scan and the tool
    std::vector<std::pair<std::string, double>> idle_percent;  // by scheduling
};

// ---- the measurements ---------------------------------------------------------

struct Bench {
    // The three references are borrowed from RunBenchmark, which has to outlive this object. The
    // measuring methods can be const and still start and stop simulators, because const does not
    // reach through a reference.
    const Settings& settings;
    fl::test::Topology& topology;
    fl::test::Segment& segment;
    std::vector<Scheduling> schedulings;
    // Order matters here too: this machine's limit first, the stock one last. The latency and idle
    // runs take front(), the loaded bursts take back().
    std::vector<Cap> caps;
    std::string config_home;

    // extra comes after the defaults, and the forced runs use it to give --buffer a second time:
    // first 8388608, then 16777216. They rely on the later one counting, so the insertion must
    // stay at the end.
    std::vector<std::string> Probe(const std::string& receiver, const std::string& measure,
                                   std::size_t expect, std::vector<std::string> extra = {}) const {
        std::vector<std::string> argv{FL_BENCH_RECEIVE_PROBE,
                                      "--receiver",
                                      receiver,
                                      "--device",
                                      segment.host_interface(),
                                      "--address",
                                      segment.host_address(),
                                      "--measure",
                                      measure,
                                      "--expect",
                                      std::to_string(expect),
                                      "--buffer",
                                      std::to_string(kBareRequest)};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return argv;
    }

    // One process, one run. The figures are read with at(), which throws when a key is missing, so
    // a probe that stops printing one of them ends the benchmark instead of contributing a 0.
    // granted is set only once the burst line has been found.
    Run BurstRun(const std::vector<std::string>& argv, std::size_t modules, int& granted) const {
        const fl::test::RunResult result = RunMeasured(topology, argv, milliseconds(60000));
        const auto figures = FiguresOf(result.lines, "burst");
        if (!figures) throw std::runtime_error(Joined(argv) + ": no burst line");
        granted = GrantedOf(result.lines);
        Run run;
        run.received = figures->at("received");
        run.lost = static_cast<double>(modules) - run.received;
        run.ms = figures->at("ms");
        run.drops = figures->at("drops");
        run.pause_ms = figures->at("pause_ms");
        return run;
    }

    // A row of a capped receiver that got more buffer than the cap allows
    // would measure another machine: the shim did not take.
    void CheckCapTook(const Series& row) const {
        // Rows of the forced reference carry a name that matches no cap, so they pass unchecked,
        // as they have to: their buffer is meant to be larger.
        for (const Cap& cap : caps) {
            // Linux doubles the size asked for with SO_RCVBUF and reports the doubled value. Under
            // the stock cap of 212992 a grant of 425984 is therefore right, and one byte more
            // means the limit did not apply.
            if (row.cap == cap.name && row.granted > 2 * cap.bytes) {
                throw std::runtime_error(row.receiver + " was granted " +
                                         std::to_string(row.granted) + " bytes under the cap " +
                                         std::to_string(cap.bytes));
            }
        }
    }

    // For each size: the library with a consumer and the bare recvmmsg loop,
    // on each cap and scheduling, and the forced reference; one process per
    // run, the receivers taking turns so that all meet the same machine.
    std::vector<Series> MeasureBursts() const {
        std::vector<Series> all;
        for (const std::size_t modules : settings.burst_sizes) {
            // One simulator serves all rows of a size and StopAll ends it before the next size
            // starts. If two ran at once, a scan would be answered by both and the counts would no
            // longer match modules.
            segment.StartSim({"--count", std::to_string(modules)});
            // rows and commands are parallel lists: command i produces the runs of row i. Each
            // push to one needs its push to the other, otherwise all later rows get another
            // receiver's figures.
            std::vector<Series> rows;
            std::vector<std::vector<std::string>> commands;
            for (const Scheduling& scheduling : schedulings) {
                for (const Cap& cap : caps) {
                    for (const char* receiver : {"library", "recvmmsg"}) {
                        rows.push_back({modules, cap.name, scheduling.name, receiver, 0, {}});
                        commands.push_back(
                            Command(scheduling, cap, {}, Probe(receiver, "burst", modules)));
                    }
                }
                // Two caps with two receivers plus this one make five rows per scheduling, ten
                // when real time is allowed. Findings recognises this row by the "none" its cap
                // name starts with, and takes the arrival rate of a burst from it.
                rows.push_back(
                    {modules,
                     "none (SO_RCVBUFFORCE " + std::to_string(kForcedReferenceRequest) + ")",
                     scheduling.name,
                     "recvmmsg",
                     0,
                     {}});
                commands.push_back(Command(
                    scheduling, std::nullopt, {},
                    Probe("recvmmsg", "burst", modules,
                          {"--buffer", std::to_string(kForcedReferenceRequest), "--force"})));
            }
            // The repetitions are the outer loop, so each row has had its first run before one
            // gets its second. With the loops swapped, a slow spell of the machine would fall on a
            // single receiver and look like its fault.
            for (std::size_t rep = 0; rep < settings.repetitions; ++rep) {
                for (std::size_t i = 0; i < rows.size(); ++i) {
                    rows[i].runs.push_back(BurstRun(commands[i], modules, rows[i].granted));
                    CheckCapTook(rows[i]);
                    std::fprintf(stderr, "burst %zu #%zu %s, %s, %s: %.0f received, %.1f ms\n",
                                 modules, rep + 1, rows[i].receiver.c_str(), rows[i].cap.c_str(),
                                 rows[i].scheduling.c_str(), rows[i].runs.back().received,
                                 rows[i].runs.back().ms);
                }
            }
            segment.StopAll();
            all.insert(all.end(), rows.begin(), rows.end());
        }
        return all;
    }

    // 20,000 answers under the stock cap while every core is busy with a
    // CPU hog: the library with a consumer and the bare recvmmsg loop in
    // pairs, taking turns at going first, at each scheduling.
    std::vector<Series> MeasureLoadedBursts(Report& report) const {
        // Must equal the value Goals searches for in the loaded rows; with another number the
        // goals under load would not be found and would be missing from the table.
        constexpr std::size_t kModules = 20000;
        const Cap& stock = caps.back();
        segment.StartSim({"--count", std::to_string(kModules)});
        // Filled in pairs, the library at an even index and the bare loop right after it: 0 and 1
        // for the first scheduling, 2 and 3 for the next. The loop over pairs below steps by two
        // and depends on this.
        std::vector<Series> rows;
        std::vector<std::vector<std::string>> commands;
        for (const Scheduling& scheduling : schedulings) {
            for (const char* receiver : {"library", "recvmmsg"}) {
                rows.push_back({kModules, stock.name, scheduling.name, receiver, 0, {}});
                commands.push_back(
                    Command(scheduling, stock, {}, Probe(receiver, "burst", kModules)));
            }
        }
        {
            // The braces limit the load's lifetime to the runs. The simulator is started before it
            // and stopped after it, so neither of those falls into the loaded time.
            const CpuLoad load;
            report.load = load.Text();
            const MachineTicks before = ReadMachineTicks();
            for (std::size_t rep = 0; rep < settings.loaded_repetitions; ++rep) {
                for (std::size_t pair = 0; pair < rows.size(); pair += 2) {
                    for (const std::size_t turn : {std::size_t{0}, std::size_t{1}}) {
                        // Alternates who goes first. In repetition 0 the pair at 2 runs as 2, 3;
                        // in repetition 1 as 3, 2. Without this, one receiver would always meet
                        // the machine as the other had just left it.
                        const std::size_t i = pair + (turn + rep) % 2;
                        rows[i].runs.push_back(BurstRun(commands[i], kModules, rows[i].granted));
                        CheckCapTook(rows[i]);
                        std::fprintf(stderr, "loaded burst #%zu %s, %s: %.0f received\n", rep + 1,
                                     rows[i].receiver.c_str(), rows[i].scheduling.c_str(),
                                     rows[i].runs.back().received);
                    }
                }
            }
            // Read before the block closes, so that both readings lie within the time the load
            // exists and the share does not include quiet time afterwards.
            report.loaded_busy_share = BusyShare(before, ReadMachineTicks());
        }
        segment.StopAll();
        return rows;
    }

    // Runs one probe and adds its figures (the line named line, the drops
    // under dropsKey) to series.
    void RecordCapacityRun(const std::vector<std::string>& argv, const char* line,
                           const char* dropsKey, const char* label, std::size_t rep,
                           CapacitySeries& series) const {
        // Shared by both capacity tables, which differ in the line to look for and in the key of
        // the drops. One call adds exactly one entry to received and per_second, or throws before
        // adding either.
        const fl::test::RunResult result = RunMeasured(topology, argv, milliseconds(60000));
        const auto figures = FiguresOf(result.lines, line);
        if (!figures) {
            throw std::runtime_error(Joined(argv) + ": no " + std::string(line) + " line");
        }
        const double received = figures->at("received");
        const double ms = figures->at("ms");
        series.received.push_back(received);
        // 20000 answers in 10 ms make 2,000,000 per second. A time of 0 gives a rate of 0 rather
        // than infinity, so such a run counts as slow and cannot lift the median.
        series.per_second.push_back(ms > 0 ? received / (ms / 1000.0) : 0);
        series.fill_drops += figures->at(dropsKey);
        std::fprintf(stderr, "%s #%zu %s: %.0f in %.2f ms\n", label, rep + 1,
                     series.receiver.c_str(), received, ms);
    }

    std::vector<CapacitySeries> MeasureCapacity(const Scheduling& scheduling, int cpu) const {
        segment.StartSim({"--count", std::to_string(kCapacityAnswers)});
        // recvmmsg-parse is here for Findings alone to split the library's extra time into parsing
        // and the rest; no goal depends on it. The order is the order of the table rows.
        std::vector<CapacitySeries> all{{"library", {}, {}, 0},
                                        {"recv", {}, {}, 0},
                                        {"recvmmsg", {}, {}, 0},
                                        {"recvmmsg-parse", {}, {}, 0}};
        for (std::size_t rep = 0; rep < settings.repetitions; ++rep) {
            for (CapacitySeries& series : all) {
                // No cap is passed, so the shim is absent and the probe can force a buffer that
                // holds all the answers. The core is given to the probe itself as --cpu; the
                // simulator is not pinned here.
                const std::vector<std::string> argv =
                    Command(scheduling, std::nullopt, {},
                            Probe(series.receiver, "capacity", kCapacityAnswers,
                                  {"--cpu", std::to_string(cpu)}));
                RecordCapacityRun(argv, "capacity", "fill_drops", "capacity", rep, series);
            }
        }
        segment.StopAll();
        return all;
    }

    // A burst taken while the simulator sends it, on the capacity's core: the
    // library with its consumer taking records, beside the bare recvmmsg
    // loop, both with buffers forced past any cap, so that the rate shows
    // what the receivers keep up with rather than what they drop.
    std::vector<CapacitySeries> MeasureLiveCapacity(const Scheduling& scheduling, int cpu) const {
        segment.StartSim({"--count", std::to_string(kCapacityAnswers)});
        std::vector<CapacitySeries> all{{"library", {}, {}, 0}, {"recvmmsg", {}, {}, 0}};
        for (std::size_t rep = 0; rep < settings.repetitions; ++rep) {
            for (CapacitySeries& series : all) {
                // The measure is "burst", not "capacity": the receiver is already reading when the
                // answers come. The forced buffer replaces the default one through the second
                // --buffer.
                const std::vector<std::string> argv =
                    Command(scheduling, std::nullopt, {},
                            Probe(series.receiver, "burst", kCapacityAnswers,
                                  {"--cpu", std::to_string(cpu), "--buffer",
                                   std::to_string(kForcedReferenceRequest), "--force"}));
                // The drop key is "drops" here because nothing is filled beforehand; the value
                // still goes into fill_drops, which the live table prints as its drops over all
                // runs.
                RecordCapacityRun(argv, "burst", "drops", "live capacity", rep, series);
            }
        }
        segment.StopAll();
        return all;
    }

    LatencyRun LatencyOnce(const std::vector<std::string>& argv, Settings::Rate rate) const {
        // Spawned rather than run to its end, because the probe has to be listening while this
        // process sends.
        std::unique_ptr<fl::test::ChildProcess> probe = topology.SpawnInHost(argv);
        // Sending before the probe says "ready" would lose the first answers and count them
        // against the receiver. If the line does not come within 10 s, the probe's error text goes
        // into the exception.
        if (!probe->WaitForLine([](const std::string& line) { return line == "ready"; },
                                milliseconds(10000))) {
            throw std::runtime_error(Joined(argv) + ": not ready: " + probe->ErrorText());
        }
        // Whole microseconds by integer division: 2000/s gives 500 us and 50000/s gives 20 us,
        // both exact. A rate that does not divide 1,000,000 would be sent slightly faster than its
        // row says, 30000/s with 33 us for example.
        const auto gap = std::chrono::microseconds(1'000'000 / rate.per_second);
        segment.RunInside(
            [&] { (void)SendPacedAnswers(fl::test::Segment::kInterface, rate.answers, gap); });
        // An empty result and a nonzero exit are treated alike. The probe's lines are read after
        // this point, when its latency line has been printed.
        const std::optional<int> exit = probe->WaitExit(milliseconds(30000));
        if (!exit || *exit != 0) {
            throw std::runtime_error(Joined(argv) + ": ended badly: " + probe->ErrorText());
        }
        const auto figures = FiguresOf(probe->Lines(), "latency");
        if (!figures) throw std::runtime_error(Joined(argv) + ": no latency line");
        // By position, in the order of LatencyRun's fields: received, p50, p99, max, drops, CPU.
        return {figures->at("received"), figures->at("p50_us"), figures->at("p99_us"),
                figures->at("max_us"),   figures->at("drops"),  figures->at("cpu_pct")};
    }

    std::vector<LatencySeries> MeasureLatency() const {
        std::vector<LatencySeries> all;
        for (const Settings::Rate rate : settings.rates) {
            for (const Scheduling& scheduling : schedulings) {
                LatencySeries library{rate.per_second, scheduling.name, "library", {}};
                LatencySeries bare{rate.per_second, scheduling.name, "recv", {}};
                // Both series grow by one run per repetition, which keeps equal indices together
                // as one pair for PairedP99Ratios. Measuring all library runs first would leave
                // the pairs minutes apart and the ratios without meaning.
                for (std::size_t rep = 0; rep < settings.latency_repetitions; ++rep) {
                    // Loops over pointers so that the runs land in library and bare themselves;
                    // the order in the braces is the order of running, library first.
                    for (LatencySeries* series : {&library, &bare}) {
                        series->runs.push_back(
                            LatencyOnce(Command(scheduling, caps.front(), {},
                                                Probe(series->receiver, "latency", rate.answers)),
                                        rate));
                        std::fprintf(stderr, "latency %zu/s #%zu %s, %s: p50 %.1f p99 %.1f us\n",
                                     rate.per_second, rep + 1, series->receiver.c_str(),
                                     scheduling.name.c_str(), series->runs.back().p50_us,
                                     series->runs.back().p99_us);
                    }
                }
                all.push_back(std::move(library));
                all.push_back(std::move(bare));
            }
        }
        return all;
    }

    // Expects 0 answers, since no simulator is started for it. It gives a share of one core in
    // percent: 50 us of CPU time over 5000 ms is 100 * 50 / (1000 * 5000) = 0.001. The goal's
    // limit of 0.01 % is thus 500 us in 5 s.
    double MeasureIdle(const Scheduling& scheduling) const {
        const std::vector<std::string> argv =
            Command(scheduling, caps.front(), {}, Probe("library", "idle", 0));
        const fl::test::RunResult result = RunMeasured(topology, argv, milliseconds(30000));
        const auto figures = FiguresOf(result.lines, "idle");
        if (!figures) throw std::runtime_error(Joined(argv) + ": no idle line");
        return 100.0 * figures->at("cpu_us") / (1000.0 * figures->at("wall_ms"));
    }

    // Measures vemo from outside, as a user meets it: the time includes starting the process and
    // its scan timeout, and a nonzero exit becomes part of the note instead of an exception.
    Run VemoScanOnce(const Scheduling& scheduling, const Cap& cap, std::size_t modules) const {
        const std::vector<std::string> argv =
            Command(scheduling, cap, {}, {FL_BENCH_VEMO_CLI, "scan", "--json"});
        // The drop counter only grows, so the run's share is the difference between two readings.
        // This reading comes before the clock starts and the second after it was read, which keeps
        // the cost of both out of the time.
        const std::uint64_t drops = fl::test::UdpReceiveBufferErrors();
        const std::int64_t start = MonotonicNs();
        const fl::test::RunResult result = topology.RunInHost(argv, {}, milliseconds(60000));
        Run run;
        run.ms = static_cast<double>(MonotonicNs() - start) / 1e6;
        run.drops = static_cast<double>(fl::test::UdpReceiveBufferErrors() - drops);
        for (const std::string& line : result.lines) {
            // Counts modules by the layout of the JSON: one object per line, indented by two
            // spaces. If vemo printed its list in another layout, this would count 0 and report
            // every module as lost.
            if (line.rfind("  {", 0) == 0) run.received += 1;
        }
        run.lost = static_cast<double>(modules) - run.received;
        run.note = "exit " + std::to_string(result.exit_code);
        std::istringstream said(result.error_text);
        for (std::string line; std::getline(said, line);) {
            // 11 is the length of "vemo scan: ". With exit status 1, the line "vemo scan: 3
            // missing (raise the limit)" makes the note "exit 1; 3 missing".
            if (line.rfind("vemo scan: ", 0) == 0) line.erase(0, 11);
            run.note += "; " + Gist(line);
        }
        return run;
    }

    // Unlike vemo, one process does all the repetitions itself, so a single call returns the whole
    // series and its limit is 300 s rather than 60 s.
    std::vector<Run> ToolScans(const Scheduling& scheduling, const Cap& cap,
                               std::size_t modules) const {
        // The offscreen platform lets Qt run without a display. The scratch configuration folder
        // keeps settings of the user running the benchmark from changing what the window does.
        const std::vector<std::string> argv = Command(
            scheduling, cap, {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + config_home},
            {FL_BENCH_TOOL_PROBE, std::to_string(modules), std::to_string(settings.repetitions)});
        const fl::test::RunResult result = RunMeasured(topology, argv, milliseconds(300000));
        std::string messages;
        // Messages are gathered for the process as a whole, because the output does not say here
        // which scan caused which. The same text therefore becomes the note of each run.
        for (const std::string& line : result.lines) {
            if (line.rfind("message ", 0) == 0) {
                messages += (messages.empty() ? "" : "; ") + Gist(line.substr(8));
            }
        }
        std::vector<Run> runs;
        for (const auto& figures : AllFiguresOf(result.lines, "scan")) {
            Run run;
            run.received = figures.at("rows");
            run.lost = static_cast<double>(modules) - run.received;
            run.ms = figures.at("ms");
            run.drops = figures.at("drops");
            run.note = messages;
            runs.push_back(run);
        }
        // One scan line is expected per repetition. Fewer would mean a scan is missing, and the
        // medians and the run counts in the goals would then rest on unequal series.
        if (runs.size() != settings.repetitions) {
            throw std::runtime_error(Joined(argv) + ": " + std::to_string(runs.size()) + " scans");
        }
        return runs;
    }

    std::vector<Series> MeasurePrograms() const {
        // Within a cap and scheduling, vemo's runs come first and then the tool's, not in turns as
        // in the bursts. These rows are compared with the bare loop in total, not run by run.
        std::vector<Series> all;
        for (const std::size_t modules : settings.program_sizes) {
            segment.StartSim({"--count", std::to_string(modules)});
            for (const Scheduling& scheduling : schedulings) {
                for (const Cap& cap : caps) {
                    Series vemo{modules, cap.name, scheduling.name, "vemo scan --json", 0, {}};
                    for (std::size_t rep = 0; rep < settings.repetitions; ++rep) {
                        vemo.runs.push_back(VemoScanOnce(scheduling, cap, modules));
                        std::fprintf(stderr, "vemo %zu #%zu %s, %s: %.0f listed, %s\n", modules,
                                     rep + 1, cap.name.c_str(), scheduling.name.c_str(),
                                     vemo.runs.back().received, vemo.runs.back().note.c_str());
                    }
                    Series tool{modules, cap.name, scheduling.name, "tool (offscreen)", 0, {}};
                    tool.runs = ToolScans(scheduling, cap, modules);
                    std::fprintf(stderr, "tool %zu %s, %s: median %.0f listed\n", modules,
                                 cap.name.c_str(), scheduling.name.c_str(),
                                 tool.MedianOf(&Run::received));
                    all.push_back(std::move(vemo));
                    all.push_back(std::move(tool));
                }
            }
            segment.StopAll();
        }
        return all;
    }
};

// ---- the report ------------------------------------------------------------------

const Series* Find(const std::vector<Series>& all, std::size_t modules, const std::string& cap,
                   const std::string& scheduling, const std::string& receiver) {
    // The names are compared as exact text, so the caller has to pass the strings the rows were
    // built with. The result points into the given vector and is valid as long as that vector is
    // not changed; null means the row was not measured.
    for (const Series& series : all) {
        if (series.modules == modules && series.cap == cap && series.scheduling == scheduling &&
            series.receiver == receiver) {
            return &series;
        }
    }
    return nullptr;
}

// Same contract as Find. Null is what makes the latency goal, finding and ratio columns disappear
// for a rate that was not measured.
const LatencySeries* FindLatency(const std::vector<LatencySeries>& all, std::size_t per_second,
                                 const std::string& scheduling, const std::string& receiver) {
    for (const LatencySeries& series : all) {
        if (series.per_second == per_second && series.scheduling == scheduling &&
            series.receiver == receiver) {
            return &series;
        }
    }
    return nullptr;
}

struct Goal {
    std::string text;
    std::string measured;
    bool met = false;
};

// Rounds for display. The goals compare the doubles themselves, so a printed 0 need not have been
// exactly 0 in a comparison.
std::string Count(double value) { return Format("%.0f", value); }

// Called twice, by Section for the table and by RunBenchmark for the exit status. It depends on
// its arguments alone, so both see the same verdicts; something measured or changed in here would
// let them differ.
std::vector<Goal> Goals(const Report& report, const std::string& stock) {
    std::vector<Goal> goals;
    const std::string& first = report.schedulings.front().name;
    const std::size_t largest = 20000;
    // Every lost answer is a module missing from the user's list: any run counts.
    {
        std::string measured;
        bool met = true;
        const Series* library = Find(report.bursts, largest, stock, first, "library");
        const Series* vemo = Find(report.programs, largest, stock, first, "vemo scan --json");
        const Series* tool = Find(report.programs, largest, stock, first, "tool (offscreen)");
        for (const Series* series : {library, vemo, tool}) {
            // A row that was not found misses the goal rather than being skipped, so a size
            // removed from the settings cannot turn into a success.
            if (series == nullptr) {
                met = false;
                continue;
            }
            measured += (measured.empty() ? "" : "; ") + series->receiver + ": worst " +
                        Count(series->WorstOf(&Run::lost)) + " lost of " +
                        std::to_string(series->runs.size()) + " runs";
            // Judged on the worst run: losses of 0, 0, 0, 0 and 1 miss the goal although the
            // median is 0.
            met = met && series->WorstOf(&Run::lost) == 0;
        }
        goals.push_back({"20,000 simultaneous answers, stock cap, consumer taking records, " +
                             first + ", no load added: 0 lost in every run (library, vemo, tool)",
                         measured, met});
    }
    // Needs both schedulings. When real time was refused, first is already the normal entry and
    // the goal above covers it with the stricter demand of no loss.
    if (report.realtime && report.schedulings.size() > 1) {
        const std::string& normal = report.schedulings.back().name;
        const Series* bare = Find(report.bursts, largest, stock, normal, "recvmmsg");
        std::string measured;
        bool met = bare != nullptr;
        if (bare != nullptr) {
            measured = "lost in all runs: bare recvmmsg " + Count(bare->SumOf(&Run::lost));
        }
        for (const Series* series :
             {Find(report.bursts, largest, stock, normal, "library"),
              Find(report.programs, largest, stock, normal, "vemo scan --json"),
              Find(report.programs, largest, stock, normal, "tool (offscreen)")}) {
            if (series == nullptr || bare == nullptr) {
                met = false;
                continue;
            }
            measured += ", " + series->receiver + " " + Count(series->SumOf(&Run::lost));
            // An equal loss passes, so when the bare loop lost nothing the library, vemo and the
            // tool must lose nothing either. The three are judged one by one against the same sum,
            // not added together.
            met = met && series->SumOf(&Run::lost) <= bare->SumOf(&Run::lost);
        }
        goals.push_back(
            {"the same at normal priority, no load added: no more lost than the bare "
             "recvmmsg loop",
             measured, met});
    }
    // Empty when the loaded bursts were not measured; the goals under load are then left out,
    // where a missing row in the goals above counts as a miss.
    if (!report.loaded.empty()) {
        const std::string& normal = report.schedulings.back().name;
        const Series* bare = Find(report.loaded, largest, stock, normal, "recvmmsg");
        const Series* library = Find(report.loaded, largest, stock, normal, "library");
        if (bare != nullptr && library != nullptr) {
            goals.push_back(
                {"20,000 simultaneous answers, stock cap, consumer taking records, normal, under "
                 "`" +
                     report.load +
                     "`: the library loses no more than the bare recvmmsg loop over " +
                     std::to_string(library->runs.size()) + " paired runs",
                 "lost in all runs: bare recvmmsg " + Count(bare->SumOf(&Run::lost)) + " (median " +
                     Count(bare->MedianOf(&Run::lost)) + "), library " +
                     Count(library->SumOf(&Run::lost)) + " (median " +
                     Count(library->MedianOf(&Run::lost)) + ")",
                 library->SumOf(&Run::lost) <= bare->SumOf(&Run::lost)});
        }
        // Here first is the real-time entry, and the bar is higher than in the pair above: no loss
        // in any run, whatever the bare loop lost.
        if (report.realtime) {
            if (const Series* realtime = Find(report.loaded, largest, stock, first, "library")) {
                goals.push_back({"the same at real-time priority, under `" + report.load +
                                     "`: the library loses none in any run",
                                 "library: worst " + Count(realtime->WorstOf(&Run::lost)) +
                                     " lost of " + std::to_string(realtime->runs.size()) + " runs",
                                 realtime->WorstOf(&Run::lost) == 0});
            }
        }
    }
    {
        // Gives 0.0 for a receiver that was not measured. The goal below tests bare > 0 first, so
        // two missing series do not pass as 0 >= 0.7 * 0.
        auto median_of = [&](const char* receiver) {
            for (const CapacitySeries& series : report.capacity) {
                if (series.receiver == receiver) return Median(series.per_second);
            }
            return 0.0;
        };
        const double library = median_of("library");
        const double bare = median_of("recvmmsg");
        goals.push_back(
            {"library capacity at least 0.7 of the bare recvmmsg loop's, one core",
             Count(library) + " vs " + Count(bare) + " answers/s: " + Ratio(library, bare),
             bare > 0 && library >= 0.7 * bare});
    }
    // One goal per scheduling, and here a missing pair skips the goal instead of missing it.
    for (const Scheduling& scheduling : report.schedulings) {
        const LatencySeries* library =
            FindLatency(report.latency, 50000, scheduling.name, "library");
        const LatencySeries* bare = FindLatency(report.latency, 50000, scheduling.name, "recv");
        if (library == nullptr || bare == nullptr) continue;
        const std::vector<double> ratios = PairedP99Ratios(*library, *bare);
        // The median of the pairs' ratios, not the ratio of the medians printed beside it; the two
        // can differ, and the verdict rests on this one.
        const double ratio = Median(ratios);
        goals.push_back(
            {"pick-up latency p99 at 50,000 answers/s at most 1.5 times the bare "
             "receiver's (median of " +
                 std::to_string(ratios.size()) + " paired runs' ratios), " + scheduling.name +
                 ", no load added",
             Format("%.2f", ratio) + " (runs' ratios " +
                 Format("%.2f", *std::min_element(ratios.begin(), ratios.end())) + " to " +
                 Format("%.2f", *std::max_element(ratios.begin(), ratios.end())) +
                 "); p99 medians " + Format("%.1f us", library->MedianOf(&LatencyRun::p99_us)) +
                 " vs " + Format("%.1f us", bare->MedianOf(&LatencyRun::p99_us)),
             !ratios.empty() && ratio <= 1.5});
    }
    for (const auto& [scheduling, percent] : report.idle_percent) {
        goals.push_back(
            {"an idle started engine uses no CPU (under 0.01 % of a core), " + scheduling,
             Format("%.4f %%", percent), percent < 0.01});
    }
    return goals;
}

// What the figures show where a goal is missed, in words computed from this
// run, so that a rerun explains itself.
std::string Findings(const Report& report, const std::string& stock) {
    // Returns an empty string when nothing was missed, on which Section leaves out the heading as
    // well. The limits 0.7 and 1.5 are repeated here from Goals and have to be changed in both
    // places.
    std::ostringstream out;
    const std::string& normal = report.schedulings.back().name;
    const std::string& first = report.schedulings.front().name;
    // Capacity: the time per answer beyond the bare loop's, against parsing alone.
    double library = 0, bare = 0, parsing_loop = 0;
    for (const CapacitySeries& series : report.capacity) {
        if (series.receiver == "library") library = Median(series.per_second);
        if (series.receiver == "recvmmsg") bare = Median(series.per_second);
        if (series.receiver == "recvmmsg-parse") parsing_loop = Median(series.per_second);
    }
    // The conditions above 0 protect the divisions below and also skip the explanation when
    // capacity was not measured. Beyond them this is the capacity goal turned round.
    if (library > 0 && bare > 0 && library < 0.7 * bare) {
        // Rates become times, which can be subtracted. With 800,000/s for the library and
        // 2,000,000/s for the loop this is 1250 ns against 500 ns; 0.7 of the loop's rate allows
        // 500 / 0.7 = 714 ns, so the library misses by 536 ns and spends 750 ns beyond the loop.
        const double library_ns = 1e9 / library, bare_ns = 1e9 / bare;
        out << "- Capacity: the library took " << Format("%.0f ns", library_ns)
            << " per answer on one core, the bare recvmmsg loop " << Format("%.0f ns", bare_ns)
            << "; 0.7 of the loop's rate needs at most " << Format("%.0f ns", bare_ns / 0.7)
            << ", so the library misses it by " << Format("%.0f ns", library_ns - bare_ns / 0.7)
            << " per answer. Of the " << Format("%.0f ns", library_ns - bare_ns)
            << " it spends beyond the loop, parsing alone took "
            << Format("%.0f ns", report.parse.ns_per_answer) << " in this run";
        if (parsing_loop > 0) {
            const double parsing_ns = 1e9 / parsing_loop;
            out << "; the same loop that also classifies, parses and queues each answer in a "
                   "heap node of its own took "
                << Format("%.0f ns", parsing_ns) << " (" << Ratio(parsing_loop, bare)
                << " of the bare loop's rate)";
            // The sign decides the sentence, so the text does not claim a negative cost. The
            // library can be faster than the parsing loop because that loop allocates a heap node
            // per answer.
            if (library_ns >= parsing_ns) {
                out << ", so the engine's locking, announcing and waking add "
                    << Format("%.0f ns", library_ns - parsing_ns) << " per answer";
            } else {
                out << ", so the library, locking and announcing included, takes "
                    << Format("%.0f ns", parsing_ns - library_ns)
                    << " less per answer than a node per answer costs that loop";
            }
        }
        out << ".\n";
    }
    // Losses at normal priority: buffer drops while a receiver is off the CPU.
    const Series* forced = nullptr;
    // Looks for the forced reference at the first scheduling. Its buffer is the largest, so its
    // time comes closest to how fast the answers arrive; with a small buffer the time would also
    // reflect what was dropped.
    for (const Series& series : report.bursts) {
        if (series.modules == 20000 && series.scheduling == first &&
            series.cap.rfind("none", 0) == 0) {
            forced = &series;
        }
    }
    double lost = 0, drops = 0, first_lost = 0;
    std::string pauses, first_pauses;
    for (const std::vector<Series>* all : {&report.bursts, &report.programs}) {
        for (const Series& series : *all) {
            if (series.cap != stock) continue;
            // When normal is the one scheduling, each row counts as normal and the sums and pauses
            // for first stay empty.
            const bool normal_row = series.scheduling == normal;
            (normal_row ? lost : first_lost) += series.SumOf(&Run::lost);
            if (normal_row) drops += series.SumOf(&Run::drops);
            // Comparing the address tells which of the two lists is being walked. Program rows
            // have no measured pause and would add a misleading 0.0 ms.
            if (series.modules == 20000 && all == &report.bursts) {
                std::string& text = normal_row ? pauses : first_pauses;
                text += (text.empty() ? "" : ", ") + series.receiver + " " +
                        Format("%.1f ms", series.MedianOf(&Run::pause_ms));
            }
        }
    }
    // The forced row supplies the arrival rate, so without it, or with a time of 0, there is
    // nothing to explain the losses with and the paragraph is left out.
    if (lost > 0 && forced != nullptr && forced->MedianOf(&Run::ms) > 0) {
        // A median of 40 ms makes 20000 / 0.04 = 500,000 answers per second.
        const double rate = 20000.0 / (forced->MedianOf(&Run::ms) / 1000.0);
        // Twice the cap, because Linux doubles the requested size, divided by what one answer
        // takes up: 425984 / 1280 is about 333 answers. At 500,000 per second they arrive in 0.7
        // ms, which is the longest absence from the CPU the text allows.
        const double room = 2.0 * kStockCap / 1280.0;
        out << "- Losses under the stock cap at normal priority (" << Count(lost)
            << " answers in all such runs): the kernel counted " << Count(drops)
            << " of them as dropped for a full receive buffer. That buffer holds about "
            << Count(room) << " answers (~1280 bytes each on veth); a burst of 20,000 arrived at "
            << "about " << Count(rate) << " answers/s (the forced reference, " << first
            << "), so a receiver off the CPU for more than "
            << Format("%.1f ms", 1000.0 * room / rate)
            << " loses answers. The longest pauses between two answers taken, at normal "
               "priority with 20,000 answers (medians): "
            << pauses << "; " << first << ": " << first_pauses << ", and " << Count(first_lost)
            << " answers lost in all " << first << " runs under this cap.\n";
    }
    // Latency: where the library's p99 is far above the bare receiver's.
    for (const std::size_t per_second : {std::size_t{2000}, std::size_t{50000}}) {
        // Both rates are looked at here, while Goals judges 50000/s alone, so a paragraph can
        // appear for 2000/s although no goal was missed there. A rate not in the settings is
        // skipped below.
        for (const Scheduling& scheduling : report.schedulings) {
            const LatencySeries* lib =
                FindLatency(report.latency, per_second, scheduling.name, "library");
            const LatencySeries* ref =
                FindLatency(report.latency, per_second, scheduling.name, "recv");
            if (lib == nullptr || ref == nullptr) continue;
            const double ratio = Median(PairedP99Ratios(*lib, *ref));
            if (ratio <= 1.5) continue;
            out << "- Pick-up latency at " << per_second << "/s, " << scheduling.name
                << ": the library's p99 was " << Format("%.2f", ratio) << " times the bare "
                << "receiver's in the median pair (medians "
                << Format("%.1f us", lib->MedianOf(&LatencyRun::p99_us)) << " against "
                << Format("%.1f us", ref->MedianOf(&LatencyRun::p99_us)) << "), its maximum "
                << Format("%.1f ms", lib->MedianOf(&LatencyRun::max_us) / 1000)
                << ". Its program used "
                << Format("%.0f %%", lib->MedianOf(&LatencyRun::cpu_percent))
                << " of a core meanwhile, the bare receiver "
                << Format("%.0f %%", ref->MedianOf(&LatencyRun::cpu_percent));
            // The engine polls 50 us after each batch and 2 ms after a batch
            // of 48 or more datagrams; a thread that slept between answers
            // waited for its wake-ups as the bare receiver does.
            const bool kept_running = lib->MedianOf(&LatencyRun::cpu_percent) >= 50;
            // Chosen by CPU use, since the probe does not say whether its thread slept: from half
            // a core upwards it is taken to have polled through the gaps.
            out << (kept_running
                        ? ": its thread kept running between answers (the engine polls 50 us "
                          "after each batch, 2 ms after a batch of 48 or more datagrams)."
                        : ": its thread slept between answers, so the delays are wake-ups it "
                          "waited for, as the bare receiver does.");
            // atof gives 0 for text that is no number, where stod would throw; a report should not
            // fail over an unreadable setting.
            const double period_us = std::atof(report.rt_period.c_str());
            const double runtime_us = std::atof(report.rt_runtime.c_str());
            // A runtime of -1 (or an unreadable one) sets no limit.
            if (kept_running && scheduling.name == "real-time" && runtime_us > 0 &&
                period_us > runtime_us) {
                // With the kernel's defaults of 950000 us in each 1000000 us this comes to 50 ms,
                // the longest a spinning real-time thread is held off the CPU at a time.
                out << " A real-time thread that never sleeps is stopped by the kernel once "
                       "real-time threads have used "
                    << report.rt_runtime << " us of each " << report.rt_period
                    << " us (`kernel.sched_rt_runtime_us`, `sched_rt_period_us`), for the rest of "
                       "that period ("
                    << Format("%.0f ms", (period_us - runtime_us) / 1000)
                    << " here), which bounds the longest delay measured.";
            }
            out << "\n";
        }
    }
    return out.str();
}

std::string Section(const Settings& settings, const Report& report, const std::string& stock) {
    // Turns the report into Markdown and measures nothing. Much of the prose states facts as fixed
    // text, such as the 20,000 answers, the 64 datagrams, the 5 s of idling or the library going
    // first, so a change to how something is measured has to be made here by hand too.
    std::ostringstream out;
    out << kHeading << "\n\n";
    out << "Measured " << report.date << " on " << report.machine << "; `net.core.rmem_max` "
        << report.rmem_max << ", `kernel.sched_rt_runtime_us` " << report.rt_runtime
        << " (of each second, what real-time threads may take before the kernel stops them); all "
           "cores together were "
        << Format("%.0f %%", 100.0 * report.machine_busy_share)
        << " busy during the measurements (this benchmark and whatever else ran). Rerun "
           "as root: `scripts/bench` (or `ctest --test-dir build -L "
        << "bench`, which writes `build/bench/performance.md`; `build/bin/vemo_load_bench "
           "--write PATH` puts this section into PATH, `--quick` tries the benchmark itself).\n\n";
    out << "Set-up: a network namespace of the benchmark's own is the host, joined by a veth "
           "pair to one segment where `vemo-sim --count N` answers every scan with N modules at "
           "once, or a plain sender broadcasts timed answers at a fixed rate. The senders run at "
           "normal priority. The receiving side is a program of its own per run, started with "
           "the scheduling of its row: "
        << (report.realtime ? "`chrt -f 10` (real-time) or normal"
                            : "normal only (`chrt -f 10` was refused here)")
        << ". Buffer caps are imitated by a preloaded shim that cuts `SO_RCVBUF` requests to the "
           "cap and refuses `SO_RCVBUFFORCE` with EPERM, as the kernel does for a process "
           "without `CAP_NET_ADMIN`: \"this machine\" is this machine's `net.core.rmem_max` for "
           "an ordinary user, \"stock\" is "
        << kStockCap
        << " (Debian's default). Lost answers are distinct modules missing; drops are the "
           "host namespace's `Udp: RcvbufErrors` during the run. Medians are over "
        << settings.repetitions << " runs; lost and drops also give the worst run.\n\n";

    out << "### Goals\n\n| goal | measured | met |\n|---|---|---|\n";
    for (const Goal& goal : Goals(report, stock)) {
        out << "| " << goal.text << " | " << goal.measured << " | " << (goal.met ? "yes" : "NO")
            << " |\n";
    }

    if (const std::string findings = Findings(report, stock); !findings.empty()) {
        out << "\nWhere goals are missed, measured in this run:\n\n" << findings;
    }

    out << "\n### Bursts with a consumer\n\n"
           "No load added: the machine as it was (see how busy above). Library: the engine started "
           "once per run on the segment's adapter; the program's "
           "thread sends the scan and takes records with `VEMO_GetResponse` while they arrive, "
           "woken by the callback (as `vemo` and the window are). Bare recvmmsg: a socket of "
           "the endpoint's kind (0.0.0.0:3250 tied to the adapter) asking for "
        << kBareRequest
        << " bytes like the library, read by a blocking `recvmmsg` loop of up to 64 datagrams "
           "that only counts; the last row of each scheduling forces a larger buffer "
           "(`SO_RCVBUFFORCE`, no cap). Time: from the scan to the last record taken (or "
           "datagram received). Longest pause: the longest time between two answers taken, "
           "where a receiver did not get the CPU (median over the runs). Lost ratio: library lost "
           "/ bare recvmmsg lost under the same "
           "cap and scheduling.\n\n";
    // Header, separator line and the row below must have the same number of columns, eleven here;
    // a column added to one of them alone breaks the table when it is rendered.
    out << "| N | cap | scheduling | receiver | granted buffer | received | lost (median / worst) "
           "| time | longest pause | drops (median / worst) | lost ratio |\n"
           "|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (const Series& series : report.bursts) {
        std::string ratio;
        if (series.receiver == "library") {
            const Series* bare =
                Find(report.bursts, series.modules, series.cap, series.scheduling, "recvmmsg");
            if (bare != nullptr) {
                // A median loss of 0 for the bare loop allows no ratio, so words take its place:
                // "both 0" if the library lost nothing either, "bare 0" if it did. Rows of the
                // bare loop keep an empty cell.
                ratio = bare->MedianOf(&Run::lost) > 0
                            ? Ratio(series.MedianOf(&Run::lost), bare->MedianOf(&Run::lost))
                            : (series.MedianOf(&Run::lost) == 0 ? "both 0" : "bare 0");
            }
        }
        out << "| " << series.modules << " | " << series.cap << " | " << series.scheduling << " | "
            << series.receiver << " | " << series.granted << " | "
            << Count(series.MedianOf(&Run::received)) << " | " << Count(series.MedianOf(&Run::lost))
            << " / " << Count(series.WorstOf(&Run::lost)) << " | "
            << Format("%.1f ms", series.MedianOf(&Run::ms)) << " | "
            << Format("%.1f ms", series.MedianOf(&Run::pause_ms)) << " | "
            << Count(series.MedianOf(&Run::drops)) << " / " << Count(series.WorstOf(&Run::drops))
            << " | " << ratio << " |\n";
    }

    if (!report.loaded.empty()) {
        out << "\n### Bursts under load\n\n"
               "The 20,000-answer burst of the table above under the stock cap, received while `"
            << report.load
            << "` keeps every core busy (the benchmark starts it for these runs alone; all cores "
               "together were "
            << Format("%.0f %%", 100.0 * report.loaded_busy_share)
            << " busy meanwhile). The library and the bare recvmmsg loop run in pairs, taking "
               "turns at going first, "
            << settings.loaded_repetitions
            << " pairs per scheduling. Lost: median, lowest to highest, and the sum of all "
               "runs.\n\n";
        out << "| scheduling | receiver | lost (median) | lowest | highest | lost in all runs | "
               "time | longest pause | drops (median) |\n|---|---|---|---|---|---|---|---|---|\n";
        for (const Series& series : report.loaded) {
            // Starts at the first run's loss. Starting at 0, as WorstOf does, would print 0 as the
            // lowest even if each run lost something.
            double lowest = series.runs.empty() ? 0 : series.runs.front().lost;
            for (const Run& run : series.runs) lowest = std::min(lowest, run.lost);
            out << "| " << series.scheduling << " | " << series.receiver << " | "
                << Count(series.MedianOf(&Run::lost)) << " | " << Count(lowest) << " | "
                << Count(series.WorstOf(&Run::lost)) << " | " << Count(series.SumOf(&Run::lost))
                << " | " << Format("%.1f ms", series.MedianOf(&Run::ms)) << " | "
                << Format("%.1f ms", series.MedianOf(&Run::pause_ms)) << " | "
                << Count(series.MedianOf(&Run::drops)) << " |\n";
        }
    }

    out << "\n### Capacity on one core: a full socket drained, and a live burst\n\n"
        << kCapacityAnswers
        << " answers are left waiting in the socket (buffer forced to hold them all) while "
           "nothing reads it; then the receiver starts and the clock runs until the last one is "
           "taken. Library: from `VEMO_Start` to the callback of the last answer (receiving, "
           "parsing, queueing, the callback; the records stay queued); the engine was started "
           "and stopped once before the socket was filled, as in a session after its first "
           "scan, so its first chunk of queue memory is mapped already. Bare loops: "
           "non-blocking `recv` or `recvmmsg` (64 at a time) that only count; "
           "recvmmsg-parse is the latter also classifying each answer and parsing it into a "
           "preset record in a heap node of its own, appended to a list (the engine keeps "
           "records compact in chunks mapped a huge page at a time instead). The whole "
           "receiving program is pinned to core "
        << report.capacity_cpu << ", " << report.schedulings.front().name << ".\n\n";
    out << "| receiver | answers/s (median) | lowest | highest | per answer | ratio to recvmmsg "
           "| ratio to recv |\n|---|---|---|---|---|---|---|\n";
    double recv_median = 0, recvmmsg_median = 0;
    // A pass of its own before the rows are printed: the library comes first in the list, but its
    // ratios need the medians of recv and recvmmsg, which come after it.
    for (const CapacitySeries& series : report.capacity) {
        if (series.receiver == "recv") recv_median = Median(series.per_second);
        if (series.receiver == "recvmmsg") recvmmsg_median = Median(series.per_second);
    }
    for (const CapacitySeries& series : report.capacity) {
        // The smallest and largest rates below are read through the iterator directly. That is
        // valid because repetitions is at least 1, so each measured series has a run.
        const double median = Median(series.per_second);
        out << "| " << series.receiver << " | " << Count(median) << " | "
            << Count(*std::min_element(series.per_second.begin(), series.per_second.end())) << " | "
            << Count(*std::max_element(series.per_second.begin(), series.per_second.end())) << " | "
            << Format("%.0f ns", median > 0 ? 1e9 / median : 0) << " | "
            << Ratio(median, recvmmsg_median) << " | " << Ratio(median, recv_median) << " |\n";
    }
    // Answers dropped while filling were not there to be drained, so a total above 0 means some
    // runs drained fewer than the full number. The sum covers all four receivers.
    double fill_drops = 0;
    for (const CapacitySeries& series : report.capacity) fill_drops += series.fill_drops;
    out << "\nAnswers dropped while the socket was being filled, all runs: " << Count(fill_drops)
        << ". Parsing alone (`ClassifyAnswer`, the 0xFF preset and `ParseScanAnswer` of a full "
           "answer, thread CPU time, this run): "
        << Format("%.0f ns", report.parse.ns_per_answer) << " per answer.\n";
    if (!report.live.empty()) {
        out << "\nLive: the same " << kCapacityAnswers
            << " answers taken while the simulator sends them, on the same core and scheduling. "
               "Library: the program's thread takes the records with `VEMO_GetResponse` while "
               "they arrive, woken by the callback, as in the bursts above; bare: the blocking "
               "recvmmsg loop. Both force "
            << kForcedReferenceRequest
            << " bytes of buffer (`SO_RCVBUFFORCE`). Rate: answers received from the scan to the "
               "last one taken; one sender bounds it, so it is at most the sender's rate.\n\n"
               "| receiver | answers/s (median) | lowest | highest | received (median) | "
               "ratio to recvmmsg | drops, all runs |\n|---|---|---|---|---|---|---|\n";
        double bare_live = 0;
        for (const CapacitySeries& series : report.live) {
            if (series.receiver == "recvmmsg") bare_live = Median(series.per_second);
        }
        for (const CapacitySeries& series : report.live) {
            const double median = Median(series.per_second);
            out << "| " << series.receiver << (series.receiver == "library" ? ", consumer" : "")
                << " | " << Count(median) << " | "
                << Count(*std::min_element(series.per_second.begin(), series.per_second.end()))
                << " | "
                << Count(*std::max_element(series.per_second.begin(), series.per_second.end()))
                << " | " << Count(Median(series.received)) << " | " << Ratio(median, bare_live)
                << " | " << Count(series.fill_drops) << " |\n";
        }
    }

    out << "\n### Pick-up latency at a steady rate\n\n"
           "Timed answers broadcast one at a time at the rate given by a plain sender in the "
           "segment (normal priority; below 200 us apart it spins between sends); each carries "
           "the sender's clock reading in its host name. Library: from that reading to the "
           "callback, which takes the record to read it. Bare: a blocking `recv` loop, to its "
           "return. Cap: this machine's; no load added. "
        << settings.latency_repetitions
        << " runs of each receiver, in pairs (the library first). Per run the median, 99th "
           "percentile and maximum; the table gives the median of each over the runs. p50 "
           "ratio: library / bare of those medians; p99 ratio: the median of the pairs' ratios, "
           "and their lowest to highest. CPU: the receiving program's CPU time while the "
           "answers came, as % of one core.\n\n";
    out << "| rate | scheduling | receiver | received | p50 | p99 | max | CPU | p50 ratio | "
           "p99 ratio (lowest to highest) |\n|---|---|---|---|---|---|---|---|---|---|\n";
    for (const LatencySeries& series : report.latency) {
        // Stands for two empty cells: the bar in the middle is the border between the last two
        // columns. Whatever replaces it has to contain exactly one such border, as the text built
        // below does.
        std::string ratios = " | ";
        if (series.receiver == "library") {
            if (const LatencySeries* bare =
                    FindLatency(report.latency, series.per_second, series.scheduling, "recv")) {
                const std::vector<double> paired = PairedP99Ratios(series, *bare);
                ratios =
                    Ratio(series.MedianOf(&LatencyRun::p50_us),
                          bare->MedianOf(&LatencyRun::p50_us)) +
                    " | " +
                    (paired.empty()
                         ? std::string()
                         : Format("%.2f", Median(paired)) + " (" +
                               Format("%.2f", *std::min_element(paired.begin(), paired.end())) +
                               " to " +
                               Format("%.2f", *std::max_element(paired.begin(), paired.end())) +
                               ")");
            }
        }
        out << "| " << series.per_second << "/s | " << series.scheduling << " | " << series.receiver
            << " | " << Count(series.MedianOf(&LatencyRun::received)) << " | "
            << Format("%.1f us", series.MedianOf(&LatencyRun::p50_us)) << " | "
            << Format("%.1f us", series.MedianOf(&LatencyRun::p99_us)) << " | "
            << Format("%.1f us", series.MedianOf(&LatencyRun::max_us)) << " | "
            << Format("%.0f %%", series.MedianOf(&LatencyRun::cpu_percent)) << " | " << ratios
            << " |\n";
    }

    out << "\n### vemo scan and the tool\n\n"
           "`vemo scan --json` (its default 1000 ms timeout) and the tool's main window "
           "(offscreen, no settings file: every adapter) with N modules answering. vemo: one "
           "process per run; listed: modules in its output; time: the whole command, start to "
           "exit. Tool: one window, \"Scan\" clicked once per run; listed: rows; time: from the "
           "click to the last row. Drops: as above, during the command or the scan. Said: vemo's "
           "exit status and first line of standard error "
           "(of the run that lost the most), the tool's message boxes.\n\n";
    out << "| N | cap | scheduling | program | listed | lost (median / worst) | time | drops "
           "(median / worst) | said |\n|---|---|---|---|---|---|---|---|---|\n";
    // The note comes from the run that lost the most, so the "said" column explains the worst
    // figure in the row, while the other figures are medians.
    for (const Series& series : report.programs) {
        out << "| " << series.modules << " | " << series.cap << " | " << series.scheduling << " | "
            << series.receiver << " | " << Count(series.MedianOf(&Run::received)) << " | "
            << Count(series.MedianOf(&Run::lost)) << " / " << Count(series.WorstOf(&Run::lost))
            << " | " << Format("%.0f ms", series.MedianOf(&Run::ms)) << " | "
            << Count(series.MedianOf(&Run::drops)) << " / " << Count(series.WorstOf(&Run::drops))
            << " | " << series.WorstRun().note << " |\n";
    }

    out << "\n### Idle cost\n\nThe started engine with no traffic for 5 s: CPU time of the "
           "receiving program (whose other thread sleeps), as % of one core.\n\n"
           "| scheduling | CPU |\n|---|---|\n";
    for (const auto& [scheduling, percent] : report.idle_percent) {
        out << "| " << scheduling << " | " << Format("%.4f %%", percent) << " |\n";
    }
    return out.str();
}

// ---- the program -------------------------------------------------------------------

bool RealTimeAllowed() {
    // Tries the very command used later as a prefix, on a program that does nothing. This covers
    // whatever could refuse it, be it a missing privilege or a limit, without having to check for
    // each.
    const fl::test::RunResult result =
        fl::test::RunProgram({"/usr/bin/chrt", "-f", "10", "/bin/true"}, {});
    return result.exit_code == 0;
}

// The highest-numbered core this process may use.
int CapacityCore() {
    // Searches downwards from the top: a process allowed on cores 2 and 3 gets 3. The answer comes
    // from the affinity mask, not the number of cores, because pinning to a core outside the mask
    // could fail. Core 0 is the fallback when the mask cannot be read.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu) {
        if (CPU_ISSET(static_cast<std::size_t>(cpu), &set)) return cpu;
    }
    return 0;
}

// Options are applied from left to right, so --quick after --repeat 3 sets the repetitions back to
// 1, while --quick --repeat 3 keeps 3. An empty result makes main print the usage and return 2.
std::optional<Settings> ParseArguments(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The test for a following word belongs to the match: as the last argument, --write has no
        // value, falls through to the final else and is refused like an unknown option.
        if (arg == "--write" && i + 1 < argc) {
            settings.write_path = argv[++i];
        } else if (arg == "--only" && i + 1 < argc) {
            settings.only = argv[++i];
            // The names accepted here are the ones RunBenchmark passes to measures. A new table
            // needs both; a name accepted here alone would run and measure nothing.
            if (settings.only != "idle" && settings.only != "capacity" &&
                settings.only != "latency" && settings.only != "bursts" &&
                settings.only != "loaded" && settings.only != "programs") {
                return std::nullopt;
            }
        } else if (arg == "--repeat" && i + 1 < argc) {
            settings.repetitions = std::stoul(argv[++i]);
            if (settings.repetitions == 0) return std::nullopt;
        } else if (arg == "--repeat-loaded" && i + 1 < argc) {
            settings.loaded_repetitions = std::stoul(argv[++i]);
            if (settings.loaded_repetitions == 0) return std::nullopt;
        } else if (arg == "--quick") {
            // Fewer runs and answers, but the lists keep 20000 modules and 50000/s, because Goals
            // looks for exactly those. Two repetitions under load let each receiver go first once.
            settings.repetitions = 1;
            settings.loaded_repetitions = 2;
            settings.latency_repetitions = 2;
            settings.burst_sizes = {1000, 20000};
            settings.program_sizes = {20000};
            settings.rates = {{2000, 1000}, {50000, 5000}};
        } else {
            return std::nullopt;
        }
    }
    if (!settings.only.empty() && !settings.write_path.empty()) return std::nullopt;
    return settings;
}

// Sets up the namespaces, measures table by table into the report, then judges it. The return
// value is the exit status: 77 without namespaces, 0 when all goals are met or a single table was
// asked for, 1 when a goal was missed.
int RunBenchmark(const Settings& settings) {
    std::string why;
    std::unique_ptr<fl::test::Topology> topology = fl::test::Topology::Create(why);
    if (!topology) {
        std::printf("SKIPPED: %s\n", why.c_str());
        return kSkipped;
    }
    fl::test::Segment& segment = topology->AddSegment("a", "10.1.0");
    Report report;
    report.machine = MachineText();
    report.date = TodayText();
    report.rmem_max = ReadSysctl("/proc/sys/net/core/rmem_max");
    report.rt_runtime = ReadSysctl("/proc/sys/kernel/sched_rt_runtime_us");
    report.rt_period = ReadSysctl("/proc/sys/kernel/sched_rt_period_us");
    report.realtime = RealTimeAllowed();
    // Pushed before the normal entry on purpose of order: front() has to be real time where it is
    // allowed, and back() normal.
    if (report.realtime) report.schedulings.push_back({"real-time", {"/usr/bin/chrt", "-f", "10"}});
    report.schedulings.push_back({"normal", {}});
    const int machine_cap = std::stoi(report.rmem_max == "?" ? "0" : report.rmem_max);
    const Cap stock{"stock " + std::to_string(kStockCap), kStockCap};
    // A writable array and not a pointer to a literal, because mkdtemp replaces the X's in place
    // with the name it created.
    char config_home[] = "/tmp/fl-load-bench-XXXXXX";
    if (mkdtemp(config_home) == nullptr) throw std::runtime_error("no scratch folder");

    // Filled by position, in the order of Bench's members, with the stock cap last in its list as
    // caps.back() expects. Schedulings is copied, so it has to be complete by now.
    Bench bench{settings,
                *topology,
                segment,
                report.schedulings,
                {{"this machine " + std::to_string(machine_cap), machine_cap}, stock},
                config_home};
    // Whatever a measurement throws, the scratch folder is removed first and the exception then
    // goes on to main. The same removal follows the block for the normal way out.
    try {
        const MachineTicks before = ReadMachineTicks();
        // An empty only selects every table, otherwise just the one with that name.
        const auto measures = [&](const char* table) {
            return settings.only.empty() || settings.only == table;
        };
        // Belongs to the capacity table: Findings and Section set the time of parsing alone beside
        // the capacity figures, so both are taken in the same run.
        if (measures("capacity")) report.parse = MeasureParse(9, 200'000);
        report.capacity_cpu = CapacityCore();
        for (const Scheduling& scheduling : report.schedulings) {
            if (!measures("idle")) break;
            report.idle_percent.emplace_back(scheduling.name, bench.MeasureIdle(scheduling));
            std::fprintf(stderr, "idle %s: %.4f %%\n", scheduling.name.c_str(),
                         report.idle_percent.back().second);
        }
        if (measures("capacity")) {
            report.capacity =
                bench.MeasureCapacity(report.schedulings.front(), report.capacity_cpu);
            report.live =
                bench.MeasureLiveCapacity(report.schedulings.front(), report.capacity_cpu);
        }
        if (measures("latency")) report.latency = bench.MeasureLatency();
        if (measures("bursts")) report.bursts = bench.MeasureBursts();
        // Gets the report as well as returning rows, since it also stores the load's text and the
        // busy share of that time.
        if (measures("loaded")) report.loaded = bench.MeasureLoadedBursts(report);
        if (measures("programs")) report.programs = bench.MeasurePrograms();
        report.machine_busy_share = BusyShare(before, ReadMachineTicks());
    } catch (...) {
        std::filesystem::remove_all(config_home);
        throw;
    }
    std::filesystem::remove_all(config_home);
    // Leaves before the goals are judged, since tables that were not measured would count as
    // missed. The status is 0 here whatever the figures say.
    if (!settings.only.empty()) {
        for (const Series& series : report.loaded) {
            std::fprintf(stderr, "under %s, %s, %s: lost median %.0f, worst %.0f, all runs %.0f\n",
                         report.load.c_str(), series.scheduling.c_str(), series.receiver.c_str(),
                         series.MedianOf(&Run::lost), series.WorstOf(&Run::lost),
                         series.SumOf(&Run::lost));
        }
        return 0;
    }

    const std::string section = Section(settings, report, stock.name);
    std::printf("%s", section.c_str());
    // The section has already gone to standard output at this point, so the figures of a long run
    // are not lost if writing the document throws.
    if (!settings.write_path.empty()) {
        WriteSection(settings.write_path, kHeading, section);
        std::printf("\nwritten to %s\n", settings.write_path.c_str());
    }
    // A missed goal makes the exit status 1, so a test runner fails on it. The document has been
    // written by then, and the failed run can be read there.
    bool all_met = true;
    for (const Goal& goal : Goals(report, stock.name)) all_met = all_met && goal.met;
    return all_met ? 0 : 1;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    const std::optional<bench::Settings> settings = bench::ParseArguments(argc, argv);
    if (!settings) {
        std::printf(
            "usage: vemo_load_bench [--write PATH] [--quick] [--repeat N] [--repeat-loaded N]\n"
            "                       [--only TABLE]\n"
            "  --write PATH  put the section into the Markdown file PATH (other sections kept)\n"
            "  --quick       one short repetition of everything, to try the benchmark itself\n"
            "  --repeat N    runs per row (default 5)\n"
            "  --repeat-loaded N  paired runs of the bursts under load (default 12)\n"
            "  --only TABLE  measure one of idle, capacity, latency, bursts, loaded, programs; "
            "its\n"
            "                figures go to standard error, nothing is written\n");
        return 2;
    }
    // Failures from the measurements, such as a probe that ended badly or a cap that did not take,
    // arrive here as exceptions and become one line on standard error. They share the status 1
    // with a missed goal; the message tells them apart.
    try {
        return bench::RunBenchmark(*settings);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vemo_load_bench: %s\n", error.what());
        return 1;
    }
}
