// One whole tool session (open and first scan, Scan, configure, Settings OK,
// Exit) of the real window code and library under valgrind memcheck, against
// simulated modules: no invalid access, no use of uninitialised values, no
// definite or possible leak. The suppressions cover Qt's own pool threads
// still alive at exit, nothing of ours.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "topology.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ToolSessionValgrind, WholeSessionIsCleanUnderMemcheck) {
    if (access("/usr/bin/valgrind", X_OK) != 0) GTEST_SKIP() << "valgrind is not installed";
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    a.StartSim({"--count", "2", "--ip-base", "10.1.0.20", "--gateway", "10.1.0.1"});

    std::string folder = ::testing::TempDir() + "tool_session_XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    setenv("XDG_STATE_HOME", folder.c_str(), 1);
    const std::string log = folder + "/memcheck.log";
    const auto start = std::chrono::steady_clock::now();
    const fl::test::RunResult run = topo->RunInHost(
        {"/usr/bin/valgrind", "--tool=memcheck", "--error-exitcode=99", "--leak-check=full",
         "--show-leak-kinds=definite,possible", "--errors-for-leak-kinds=definite,possible",
         "--track-origins=yes", "--num-callers=30", "--suppressions=" FL_VALGRIND_SUPPRESSIONS,
         "--log-file=" + log, FL_SESSION_DRIVER, "2", "10.1.0.20", "10.1.0.77"},
        {}, 600s);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string report = ReadFile(log);
    std::printf("session under memcheck: %.0f s, exit code %d\n", seconds, run.exit_code);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << run.error_text << "\n" << report;
    EXPECT_NE(report.find("ERROR SUMMARY: 0 errors"), std::string::npos) << report;
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

}  // namespace
