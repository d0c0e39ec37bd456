// vemo, the command-line program, while a host on the segment repeats one
// made-up module's answer as fast as it can: every command that waits for
// answers ends at its timeout however long the flood lasts, and lists that
// module once.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "fault_probes.h"
#include "scratch_folder.h"
#include "topology.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kVemo = FL_VEMO_CLI_PATH;

// How long past its timeout a command may take: starting, loading the
// library, listing one module and ending.
constexpr std::chrono::milliseconds kPastTimeout{500};
// Far beyond any command's timeout here: the flood outlasts every command by
// seconds, so a command that waits for it to end is caught there.
constexpr std::chrono::milliseconds kRunLimit{8000};
constexpr int kSenders = 4;

struct FloodedCommand {
    const char* name;
    std::vector<std::string> args;  // after the program; "PLAN" stands for the plan's path
    std::string input;
    std::chrono::milliseconds timeout;
    // In standard output; a command that lists the module names it once.
    std::string expected;
};

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(FaultCli, EveryWaitingCommandEndsAtItsTimeoutWhileOneModuleFloodsTheSegment) {
    FL_TOPOLOGY_OR_SKIP(topo);
    const fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    const fl::test::ScratchFolder scratch("fl-fault-cli");
    ASSERT_FALSE(scratch.path().empty());
    // The journal of the configure requests goes into the scratch folder.
    setenv("XDG_STATE_HOME", scratch.path().c_str(), 1);
    const std::string mac = fl::test::FloodMacText(0);
    const std::string plan = (scratch.path() / "plan.csv").string();
    std::ofstream(plan) << "mac,ip,mask,gateway,dns1,dns2,hostname,dhcp\n"
                        << mac << ",,,,,,renamed,\n";

    const std::vector<FloodedCommand> commands = {
        {"scan", {"scan", "--csv", "--timeout", "1000"}, "", 1000ms, mac + ","},
        {"dry-run plan",
         {"configure", "--plan", "PLAN", "--dry-run", "--timeout", "500"},
         "",
         500ms,
         mac + ": would be configured: "},
        // The made-up module never answers the request: no answer, after the
        // scan that found it at once and the wait for the answer.
        {"configure",
         {"configure", mac, "--hostname", "renamed", "--timeout", "500"},
         "\n",
         1000ms,
         ""},
    };
    // Several senders: one alone sends slower than vemo takes, and vemo then
    // finds a moment with nothing waiting.
    fl::test::FloodSenders flood(a, kSenders, {.distinct_macs = 1, .answers_only = true});
    ASSERT_EQ(flood.error(), "");
    const Clock::time_point floodStart = Clock::now();
    for (const FloodedCommand& command : commands) {
        SCOPED_TRACE(command.name);
        std::vector<std::string> argv{kVemo};
        for (const std::string& arg : command.args) argv.push_back(arg == "PLAN" ? plan : arg);
        const Clock::time_point start = Clock::now();
        const fl::test::RunResult run = fl::test::RunWithInput(argv, command.input, kRunLimit);
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        std::printf("%s: ended after %lld ms\n", command.name,
                    static_cast<long long>(took.count()));
        if (run.timed_out) {
            ADD_FAILURE() << "still running after " << kRunLimit.count() << " ms";
            continue;
        }
        EXPECT_LT(took, command.timeout + kPastTimeout) << run.error_text;
        if (command.expected.empty()) {
            EXPECT_EQ(run.exit_code, 6) << run.error_text;  // no answer
        } else {
            EXPECT_EQ(Occurrences(run.out, command.expected), 1u) << run.out << run.error_text;
        }
    }
    const std::uint64_t answers = flood.Stop().answers;
    const double seconds = std::chrono::duration<double>(Clock::now() - floodStart).count();
    std::printf("flood: %.0f answers/s\n", static_cast<double>(answers) / seconds);
    EXPECT_GT(answers, 0u);
}

}  // namespace
