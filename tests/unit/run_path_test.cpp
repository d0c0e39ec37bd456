// No program of the build tree or of an install carries an empty or relative
// run path entry: the loader resolves those against the current directory, so
// a library planted where the user starts a program would be loaded into it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What is wrong with one run path (its entries joined by ":"), one text per entry.
std::vector<std::string> RunPathProblems(std::string_view run_path) {
    std::vector<std::string> problems;
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(run_path.find(':', start), run_path.size());
        const std::string_view entry = run_path.substr(start, end - start);
        if (entry.empty()) {
            problems.push_back("empty entry");
        } else if (entry.front() != '/' && entry.rfind("$ORIGIN", 0) != 0 &&
                   entry.rfind("${ORIGIN}", 0) != 0) {
            problems.push_back("relative entry " + std::string(entry));
        }
        if (end == run_path.size()) return problems;
        start = end + 1;
    }
}

// The RUNPATH and RPATH values of an ELF file, as readelf -d shows them.
std::vector<std::string> RunPaths(const std::string& file) {
    const fl::test::RunResult run = fl::test::RunProgram({FL_READELF, "-d", "-W", file}, {}, 30s);
    EXPECT_EQ(run.exit_code, 0) << file << ": " << run.error_text;
    std::vector<std::string> paths;
    for (const std::string& line : run.lines) {
        if (line.find("(RUNPATH)") == std::string::npos &&
            line.find("(RPATH)") == std::string::npos) {
            continue;
        }
        const std::size_t open = line.find('[');
        const std::size_t close = line.rfind(']');
        if (open != std::string::npos && close != std::string::npos && close > open) {
            paths.push_back(line.substr(open + 1, close - open - 1));
        }
    }
    return paths;
}

bool IsElf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    return in.read(magic, sizeof magic) && std::string_view(magic, 4) ==
                                               "\x7f"
                                               "ELF";
}

// Every regular ELF file under folder (symbolic links are the files they name).
std::vector<fs::path> ElfFilesUnder(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && !entry.is_symlink() && IsElf(entry.path())) {
            files.push_back(entry.path());
        }
    }
    return files;
}

// "file: [run path]: problems" for every run path of files that has one.
std::vector<std::string> ProblemsOf(const std::vector<fs::path>& files) {
    std::vector<std::string> found;
    for (const fs::path& file : files) {
        for (const std::string& run_path : RunPaths(file.string())) {
            std::string line;
            for (const std::string& problem : RunPathProblems(run_path)) {
                line += (line.empty() ? "" : ", ") + problem;
            }
            if (!line.empty()) found.push_back(file.string() + ": [" + run_path + "]: " + line);
        }
    }
    return found;
}

// The programs that every build has, and the tool where it is built.
std::vector<std::string> ExpectedPrograms() {
    std::vector<std::string> names = {"vemo", "vemo-sim", "libvemo.so.2.1.1.1"};
    if (FL_WITH_GUI) names.push_back("fendal-ladrin");
    return names;
}

std::set<std::string> Names(const std::vector<fs::path>& files) {
    std::set<std::string> names;
    for (const fs::path& file : files) names.insert(file.filename().string());
    return names;
}

TEST(RunPath, EmptyAndRelativeEntriesAreFound) {
    const struct {
        const char* run_path;
        std::vector<std::string> problems;
    } cases[] = {
        {"/usr/lib/x86_64-linux-gnu", {}},
        {"$ORIGIN", {}},
        {"$ORIGIN/../lib:/opt/lib", {}},
        {"${ORIGIN}/lib", {}},
        {"", {"empty entry"}},
        {"::", {"empty entry", "empty entry", "empty entry"}},
        {"/usr/lib:", {"empty entry"}},
        {":/usr/lib", {"empty entry"}},
        {"/a::/b", {"empty entry"}},
        {"lib", {"relative entry lib"}},
        {".:./plugins", {"relative entry .", "relative entry ./plugins"}},
        {"ORIGIN/lib", {"relative entry ORIGIN/lib"}},
    };
    for (const auto& c : cases) EXPECT_EQ(RunPathProblems(c.run_path), c.problems) << c.run_path;
}

// The check reads real files: a program linked with padding and a relative entry is caught.
TEST(RunPath, FixtureWithPaddedAndRelativeEntriesIsCaught) {
    const std::vector<std::string> found = ProblemsOf({FL_RUN_PATH_FIXTURE});
    ASSERT_EQ(found.size(), 1u) << ::testing::PrintToString(found);
    EXPECT_NE(found[0].find(": [::::fixture/lib]: empty entry, empty entry, empty entry, empty "
                            "entry, relative entry fixture/lib"),
              std::string::npos)
        << found[0];
}

TEST(RunPath, NoProgramOfTheBuildTreeHasAnEmptyOrRelativeEntry) {
    const std::vector<fs::path> files = ElfFilesUnder(FL_PROGRAM_DIR);
    const std::set<std::string> names = Names(files);
    std::vector<std::string> expected = ExpectedPrograms();
    expected.push_back("run_path_test");
    for (const std::string& name : expected) {
        EXPECT_TRUE(names.count(name)) << name << " is not in " FL_PROGRAM_DIR;
    }
    EXPECT_EQ(ProblemsOf(files), std::vector<std::string>{});
}

TEST(RunPath, NoInstalledProgramHasAnEmptyOrRelativeEntry) {
    const fl::test::ScratchFolder prefix("fl-install");
    ASSERT_FALSE(prefix.path().empty());
    const fl::test::RunResult install = fl::test::RunProgram(
        {FL_CMAKE_COMMAND, "--install", FL_BUILD_DIR, "--prefix", prefix.path().string()}, {},
        120s);
    ASSERT_EQ(install.exit_code, 0) << install.error_text;
    // Everything lands under the prefix given: an absolute destination would
    // write into the system's folders (as root) or fail (as a user).
    std::ifstream manifest(fs::path(FL_BUILD_DIR) / "install_manifest.txt");
    ASSERT_TRUE(manifest.good());
    const std::string under = prefix.path().string() + "/";
    std::size_t installed = 0;
    for (std::string line; std::getline(manifest, line); ++installed) {
        EXPECT_EQ(line.rfind(under, 0), 0u) << line << " was installed outside " << under;
    }
    EXPECT_GT(installed, 0u);
    const std::vector<fs::path> files = ElfFilesUnder(prefix.path());
    const std::set<std::string> names = Names(files);
    for (const std::string& name : ExpectedPrograms()) {
        EXPECT_TRUE(names.count(name)) << name << " was not installed";
    }
    EXPECT_EQ(ProblemsOf(files), std::vector<std::string>{});
}

}  // namespace
