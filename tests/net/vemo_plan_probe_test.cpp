// vemo configure --plan looks for other hosts at the new addresses of many
// modules at once. Where a look can't be made (the process is out of
// descriptors), the row is refused as not checked instead of passing as
// "none answered"; with descriptors enough, every look is made.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "topology.h"

namespace {

using fl::test::RunResult;

const std::string kVemo = FL_VEMO_CLI_PATH;
const std::string kPrlimit = FL_PRLIMIT;

constexpr int kModules = 60;
constexpr int kFirstNewAddress = 100;   // row n moves its module to 10.1.0.(100 + n)
constexpr int kFirstHeldAddress = 130;  // from here on another host holds the new address

std::string NewAddress(int n) { return "10.1.0." + std::to_string(kFirstNewAddress + n); }

bool Held(int n) { return kFirstNewAddress + n >= kFirstHeldAddress; }

// The outcome line of each MAC in the text report, and what standard error
// said about each probed address.
struct PlanReport {
    std::vector<std::string> outcomes;  // by row
    std::string errors;
};

class VemoPlanProbes : public ::testing::Test {
  protected:
    void SetUp() override {
        topo_ = fl::test::Topology::Create(why_);
        if (!topo_) GTEST_SKIP() << why_;
        segment_ = &topo_->AddSegment("a", "10.1.0");
        segment_->StartSim({"--count", std::to_string(kModules), "--ip-base", "10.1.0.20",
                            "--gateway", "10.1.0.1"});
        // Another host on the segment holds the upper half of the new addresses.
        for (int address = kFirstHeldAddress; address < kFirstNewAddress + kModules; ++address) {
            const RunResult added =
                segment_->Run({"/usr/sbin/ip", "addr", "add",
                               "10.1.0." + std::to_string(address) + "/24", "dev", "eth0"});
            ASSERT_EQ(added.exit_code, 0) << added.error_text;
        }
        state_ = ::testing::TempDir() + "vemo_plan_probe_XXXXXX";
        ASSERT_NE(mkdtemp(state_.data()), nullptr);
        setenv("XDG_STATE_HOME", state_.c_str(), 1);
        macs_ = fl::test::SimulatedMacs(1, kModules);
        std::string plan = "mac,ip\n";
        int n = 0;
        for (const std::string& mac : macs_) plan += mac + "," + NewAddress(n++) + "\n";
        planPath_ = state_ + "/plan.csv";
        std::ofstream(planPath_) << plan;
    }
    void TearDown() override {
        if (!state_.empty()) std::filesystem::remove_all(state_);
        unsetenv("XDG_STATE_HOME");
    }

    // A dry run of the plan, under a limit of open files when one is given.
    PlanReport DryRun(int openFiles) {
        std::vector<std::string> argv;
        if (openFiles > 0) {
            argv = {kPrlimit, "--nofile=" + std::to_string(openFiles), "--"};
        }
        argv.insert(argv.end(), {kVemo, "configure", "--plan", planPath_, "--dry-run"});
        const RunResult run = fl::test::RunProgram(argv);
        // Some rows are refused: the plan as a whole fails.
        EXPECT_EQ(run.exit_code, 10) << run.error_text;
        PlanReport report;
        report.errors = run.error_text;
        for (const std::string& mac : macs_) {
            std::string outcome;
            for (const std::string& line : run.lines) {
                if (line.rfind(mac + ": ", 0) == 0) outcome = line.substr(mac.size() + 2);
            }
            report.outcomes.push_back(outcome);
        }
        return report;
    }

    std::string why_;
    std::unique_ptr<fl::test::Topology> topo_;
    fl::test::Segment* segment_ = nullptr;
    std::string state_;
    std::string planPath_;
    std::set<std::string> macs_;
};

bool Contains(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

TEST_F(VemoPlanProbes, WithDescriptorsEnoughEveryAddressIsLookedFor) {
    const PlanReport report = DryRun(0);
    for (int n = 0; n < kModules; ++n) {
        const std::string& outcome = report.outcomes[static_cast<std::size_t>(n)];
        if (Held(n)) {
            EXPECT_TRUE(Contains(
                outcome, "refused: IP address " + NewAddress(n) + " answers on the network"))
                << "row " << n << ": " << outcome;
        } else {
            EXPECT_EQ(outcome.rfind("would be configured: ip ", 0), 0u)
                << "row " << n << ": " << outcome;
        }
    }
    EXPECT_FALSE(Contains(report.errors, "could not")) << report.errors;
}

// With a few descriptors left after the library's sockets, most probes get
// none: each such row is refused as not checked, and none whose address
// another host holds passes.
TEST_F(VemoPlanProbes, OutOfDescriptorsEveryRowNotCheckedIsRefused) {
#if defined(__SANITIZE_ADDRESS__)
    // UBSan's vptr check tests memory through a pipe of its own: with no
    // descriptor left it can't make one and reports every object as invalid.
    GTEST_SKIP() << "UBSan's runtime needs descriptors of its own; the other builds run it";
#endif
    const PlanReport report = DryRun(24);
    int notChecked = 0;
    for (int n = 0; n < kModules; ++n) {
        const std::string& outcome = report.outcomes[static_cast<std::size_t>(n)];
        const std::string address = NewAddress(n);
        const bool lookedFor =
            Contains(report.errors, "looked for another host at " + address + " by ");
        const bool couldNotLook =
            Contains(report.errors, "could not look for another host at " + address + ": ");
        EXPECT_NE(lookedFor, couldNotLook) << "row " << n << "\n" << report.errors;
        if (couldNotLook) {
            ++notChecked;
            EXPECT_TRUE(
                Contains(outcome, "refused: IP address " + address + " could not be checked: "))
                << "row " << n << ": " << outcome;
        } else if (Held(n)) {
            EXPECT_TRUE(
                Contains(outcome, "refused: IP address " + address + " answers on the network"))
                << "row " << n << ": " << outcome;
        } else {
            EXPECT_EQ(outcome.rfind("would be configured: ip ", 0), 0u)
                << "row " << n << ": " << outcome;
        }
        EXPECT_FALSE(Contains(outcome, "would be configured") && Held(n))
            << "row " << n << ": " << outcome;
    }
    EXPECT_GT(notChecked, 0) << "the limit left every probe a descriptor\n" << report.errors;
    EXPECT_FALSE(Contains(report.errors, "by no probe")) << report.errors;
}

}  // namespace
