// When vemo's commands end against the answers they wait for, in network
// namespaces of their own: a responder on a segment answers every scan with
// count timed answers and every configure request with "Reconfigured", and
// notes when it sent them; vemo runs in the host namespace.
//   configure of one module, with --expect 1 and with the default pause
//   after the scan's last answer: from the outcome's sending to vemo's exit,
//   the goal under 50 ms (the scan's answer to the request as well);
//   scan --expect 100 with 100 modules, paced as 100 simulated modules
//   answered: from the scan's arrival to vemo's exit against the answers'
//   time to arrive, the goal at most 2 times.
// Five runs each, medians quoted; not root: skipped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "sim/request.h"
#include "statistics.h"
#include "timed_answer.h"
#include "topology.h"
#include "udp_socket.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kRuns = 5;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Answers on a segment as count modules would, noting when: one after the
// other, gap apart (100 simulated modules' answers took 2.2 ms to arrive).
class Responder {
  public:
    Responder(const fl::test::Segment& segment, std::uint32_t count,
              std::chrono::microseconds gap = 0us) {
        worker_ = std::thread([this, &segment, count, gap] {
            segment.RunInside([&] {
                const fl::test::UdpSocket socket(3250, fl::test::Segment::kInterface);
                ready_.store(true);
                while (!stop_.load()) {
                    for (const std::string& datagram : socket.ReceiveCount(1, 50ms)) {
                        const std::string text = datagram.substr(0, datagram.find('\0'));
                        const fl::sim::Request request = fl::sim::ParseRequest(text);
                        if (request.kind == fl::sim::Request::Kind::Scan) {
                            scanArrived_ = Clock::now();
                            for (std::uint32_t i = 0; i < count; ++i) {
                                // Kept by spinning: a sleep this short oversleeps.
                                while (Clock::now() < scanArrived_ + gap * i) {
                                }
                                char answer[bench::kAnswerBufferSize];
                                const std::size_t length = bench::FormatTimedAnswer(
                                    i, Clock::now().time_since_epoch().count(), answer);
                                socket.SendBroadcast(std::string(answer, length + 1));
                            }
                            answersSent_ = Clock::now();
                        } else if (request.kind == fl::sim::Request::Kind::Configure) {
                            socket.SendBroadcast(std::string("Reconfigured: 02-1A-2B-00-00-00") +
                                                 '\0');
                            outcomeSent_ = Clock::now();
                        }
                    }
                }
            });
        });
        const auto deadline = Clock::now() + 10s;
        while (!ready_.load() && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
        if (!ready_.load()) ADD_FAILURE() << "the responder's socket within 10 s";
    }
    ~Responder() {
        stop_.store(true);
        worker_.join();
    }
    // Read once vemo has ended: the worker wrote them before.
    [[nodiscard]] Clock::time_point ScanArrived() const { return scanArrived_; }
    [[nodiscard]] Clock::time_point AnswersSent() const { return answersSent_; }
    [[nodiscard]] Clock::time_point OutcomeSent() const { return outcomeSent_; }

  private:
    std::atomic<bool> ready_{false};
    std::atomic<bool> stop_{false};
    Clock::time_point scanArrived_{};
    Clock::time_point answersSent_{};
    Clock::time_point outcomeSent_{};
    std::thread worker_;
};

// What a run of vemo gave.
struct VemoRun {
    int exitCode = -1;
    std::string out;
    std::string error;
    Clock::time_point ended;  // as waitpid saw it end, not a poll later
};

std::string FileText(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs vemo with args, input as its standard input, and waits for its end.
VemoRun RunVemo(const std::vector<std::string>& args, const std::string& input,
                const std::string& folder) {
    const std::string in = folder + "/in";
    const std::string out = folder + "/out";
    const std::string err = folder + "/err";
    std::ofstream(in) << input;
    std::vector<std::string> words{FL_VEMO_CLI_PATH};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    VemoRun run;
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            run.exitCode = WEXITSTATUS(status);
    }
    run.ended = Clock::now();
    posix_spawn_file_actions_destroy(&files);
    run.out = FileText(out);
    run.error = FileText(err);
    return run;
}

// A folder for vemo's files and its change journal, removed after.
class RunFolder {
  public:
    RunFolder() {
        std::string pattern = ::testing::TempDir() + "cli_end_bench_XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
        setenv("XDG_STATE_HOME", path_.c_str(), 1);
    }
    ~RunFolder() {
        unsetenv("XDG_STATE_HOME");
        if (!path_.empty()) std::filesystem::remove_all(path_);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    [[nodiscard]] const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

TEST(CliEndBench, ConfigureEndsWithinFiftyMillisecondsOfItsOutcome) {
    FL_TOPOLOGY_OR_SKIP(topo);
    const RunFolder folder;
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    const Responder responder(a, 1);
    struct Variant {
        const char* name;
        std::vector<std::string> scanEnd;
    };
    // As scripts pass it, and as people type it (the default pause after the
    // last answer, since the request carries an address).
    const Variant variants[] = {{"--expect 1", {"--expect", "1"}}, {"default", {}}};
    std::printf("\n%-12s %-5s %26s %30s\n", "options", "run", "outcome sent to exit (ms)",
                "scan answer to outcome (ms)");
    for (const Variant& variant : variants) {
        std::vector<double> afterOutcome;
        std::vector<double> answerToRequest;
        std::vector<std::string> args{"configure", "02-1A-2B-00-00-00", "--hostname", "bench"};
        args.insert(args.end(), variant.scanEnd.begin(), variant.scanEnd.end());
        for (int round = 0; round < kRuns; ++round) {
            const VemoRun run = RunVemo(args, "pw\n", folder.Path());
            ASSERT_EQ(run.exitCode, 0) << variant.name << ": " << run.error;
            afterOutcome.push_back(Ms(run.ended - responder.OutcomeSent()));
            answerToRequest.push_back(Ms(responder.OutcomeSent() - responder.AnswersSent()));
        }
        for (std::size_t i = 0; i < afterOutcome.size(); ++i) {
            std::printf("%-12s %-5zu %26.1f %30.1f\n", variant.name, i + 1, afterOutcome[i],
                        answerToRequest[i]);
        }
        const double median = bench::Median(afterOutcome);
        std::printf("%-12s %-5s %26.1f %30.1f\n", variant.name, "med", median,
                    bench::Median(answerToRequest));
        EXPECT_LT(median, 50.0) << variant.name;
    }
}

TEST(CliEndBench, ScanExpectingAHundredEndsWithinTwiceTheirArrival) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    const Responder responder(a, 100, 22us);
    const RunFolder folder;
    std::vector<double> arrivals;
    std::vector<double> ends;
    std::vector<double> ratios;
    for (int round = 0; round < kRuns; ++round) {
        const VemoRun run =
            RunVemo({"scan", "--json", "--expect", "100", "--timeout", "5000"}, {}, folder.Path());
        ASSERT_EQ(run.exitCode, 0) << run.error;
        ASSERT_NE(run.out.find("\"02-1A-2B-00-00-63\""), std::string::npos) << run.out;
        const double arrival = Ms(responder.AnswersSent() - responder.ScanArrived());
        const double end = Ms(run.ended - responder.ScanArrived());
        arrivals.push_back(arrival);
        ends.push_back(end);
        ratios.push_back(end / arrival);
    }
    std::printf("\n%-5s %20s %20s %10s\n", "run", "answers sent (ms)", "vemo ended (ms)", "ratio");
    for (std::size_t i = 0; i < ratios.size(); ++i)
        std::printf("%-5zu %20.2f %20.2f %10.2f\n", i + 1, arrivals[i], ends[i], ratios[i]);
    const double median = bench::Median(ratios);
    std::printf("%-5s %20.2f %20.2f %10.2f\n", "med", bench::Median(arrivals), bench::Median(ends),
                median);
    EXPECT_LE(median, 2.0);
}

}  // namespace
