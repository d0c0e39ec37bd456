// The Debian package of this build, unpacked into a scratch root: every file
// where it belongs, the unpacked vemo finding the unpacked library (and
// nothing else), the unpacked programs listing simulated modules, and another
// build using the library through the CMake package and pkg-config.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "topology.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern = "/tmp/vemo_package_XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
        // The unpacked programs run as nobody too.
        if (!path_.empty()) chmod(path_.c_str(), 0755);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

fl::test::RunResult RunTool(const std::vector<std::string>& argv,
                            std::chrono::milliseconds limit = 120s) {
    return fl::test::RunProgram(argv, {}, limit);
}

// Builds the package with this build's CPack configuration and unpacks it;
// gives the install prefix inside the scratch root, or empty after a failure.
std::string UnpackPackage(const ScratchFolder& scratch) {
    const std::string packages = scratch.path() + "/packages";
    const auto built = RunTool({FL_CPACK_COMMAND, "--config", FL_CPACK_CONFIG, "-B", packages});
    EXPECT_EQ(built.exit_code, 0) << built.error_text;
    std::string deb;
    for (const auto& entry : fs::directory_iterator(packages)) {
        if (entry.path().extension() == ".deb") deb = entry.path();
    }
    EXPECT_FALSE(deb.empty()) << "no .deb in " << packages;
    if (deb.empty()) return {};
    const std::string root = scratch.path() + "/root";
    const auto unpacked = RunTool({"/usr/bin/dpkg-deb", "-x", deb, root});
    EXPECT_EQ(unpacked.exit_code, 0) << unpacked.error_text;
    return root + FL_INSTALL_PREFIX;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PackageInstall, PlacesEveryFileAndAnotherBuildUsesTheLibrary) {
    ScratchFolder scratch;
    ASSERT_FALSE(scratch.path().empty());
    const std::string prefix = UnpackPackage(scratch);
    ASSERT_FALSE(prefix.empty());
    const std::string lib = prefix + "/" FL_INSTALL_LIBDIR;
    std::vector<std::string> files = {
        "bin/vemo",
        "bin/vemo-sim",
        FL_INSTALL_LIBDIR "/libvemo.so." FL_PROJECT_VERSION_TEXT,
        "include/vemo/vemo.h",
        "include/vemo/version_note.h",
        FL_INSTALL_LIBDIR "/pkgconfig/vemo.pc",
        FL_INSTALL_LIBDIR "/cmake/vemo/vemoConfig.cmake",
        FL_INSTALL_LIBDIR "/cmake/vemo/vemoConfigVersion.cmake",
        "share/man/man1/vemo.1.gz",
        "share/man/man1/vemo-sim.1.gz",
        "share/doc/fendal-ladrin/copyright",
    };
    if (FL_WITH_GUI) {
        files.insert(files.end(), {"bin/fendal-ladrin", "share/applications/fendal-ladrin.desktop",
                                   "share/icons/hicolor/scalable/apps/fendal-ladrin.svg",
                                   "share/icons/hicolor/48x48/apps/fendal-ladrin.png",
                                   "share/man/man1/fendal-ladrin.1.gz"});
    }
    for (const std::string& file : files) {
        EXPECT_TRUE(fs::is_regular_file(prefix + "/" + file)) << file;
    }
    EXPECT_EQ(fs::read_symlink(lib + "/libvemo.so.2"), "libvemo.so." FL_PROJECT_VERSION_TEXT);
    EXPECT_EQ(fs::read_symlink(lib + "/libvemo.so"), "libvemo.so.2");
    if (FL_WITH_GUI) {
        const std::string desktop = ReadFile(prefix + "/share/applications/fendal-ladrin.desktop");
        EXPECT_NE(desktop.find("\nExec=fendal-ladrin\n"), std::string::npos) << desktop;
        EXPECT_NE(desktop.find("\nIcon=fendal-ladrin\n"), std::string::npos) << desktop;
    }
    // The manual page reads as one.
    const auto man =
        RunTool({"/bin/sh", "-c", "zcat \"$0\" | groff -man -Tutf8 -ww 2>&1 >/dev/null",
                 prefix + "/share/man/man1/vemo.1.gz"});
    EXPECT_EQ(man.exit_code, 0);
    EXPECT_TRUE(man.lines.empty()) << man.lines.front();

    // pkg-config, through the scratch root.
    const auto flags = RunTool({"/usr/bin/env", "PKG_CONFIG_PATH=" + lib + "/pkgconfig",
                                "PKG_CONFIG_SYSROOT_DIR=" + scratch.path() + "/root", "pkg-config",
                                "--cflags", "--libs", "vemo"});
    ASSERT_EQ(flags.exit_code, 0) << flags.error_text;
    ASSERT_EQ(flags.lines.size(), 1u);
    std::string words = flags.lines[0];
    while (!words.empty() && words.back() == ' ') words.pop_back();
    EXPECT_EQ(words, "-I" + prefix + "/include -L" + lib + " -lvemo");

    // A program of another build, through find_package(vemo) and vemo::vemo.
    const std::string source = scratch.path() + "/consumer";
    fs::create_directories(source);
    std::ofstream(source + "/CMakeLists.txt")
        << "cmake_minimum_required(VERSION 3.25)\nproject(consumer C)\n"
           "find_package(vemo 2 REQUIRED)\nadd_executable(consumer main.c)\n"
           "target_link_libraries(consumer PRIVATE vemo::vemo)\n";
    std::ofstream(source + "/main.c")
        << "#include <stdio.h>\n#include <vemo/vemo.h>\n"
           "int main(void) { DllVersionInfo v = {0}; DllGetVersion(&v);\n"
           "  printf(\"%u.%u.%u.%u\\n\", v.major, v.minor, v.build, v.platform); return 0; }\n";
    const std::string build = scratch.path() + "/consumer-build";
    const auto configured = RunTool({FL_CMAKE_COMMAND, "-S", source, "-B", build, "-G", "Ninja",
                                     "-DCMAKE_PREFIX_PATH=" + prefix});
    ASSERT_EQ(configured.exit_code, 0) << configured.error_text;
    const auto compiled = RunTool({FL_CMAKE_COMMAND, "--build", build});
    ASSERT_EQ(compiled.exit_code, 0) << compiled.error_text;
    const auto ran = RunTool({build + "/consumer"});
    EXPECT_EQ(ran.exit_code, 0) << ran.error_text;
    ASSERT_EQ(ran.lines.size(), 1u);
    EXPECT_EQ(ran.lines[0], "2.1.1.1");
}

TEST(PackageInstall, UnpackedVemoFindsModulesWithTheUnpackedLibraryOnly) {
    FL_TOPOLOGY_OR_SKIP(topo);
    ScratchFolder scratch;
    ASSERT_FALSE(scratch.path().empty());
    const std::string prefix = UnpackPackage(scratch);
    ASSERT_FALSE(prefix.empty());
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    // The unpacked simulator, run as nobody inside the segment.
    fl::test::ChildProcess& sim = a.Spawn(
        {prefix + "/bin/vemo-sim", "--count", "2", "--ip-base", "10.1.0.20", "--password", "pw"},
        true);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (sim.ErrorText().find("module(s) on UDP port 3250") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_NE(sim.ErrorText().find("2 module(s) on UDP port 3250"), std::string::npos)
        << sim.ErrorText();

    const std::string vemo = prefix + "/bin/vemo";
    const auto scan = topo->RunInHost({vemo, "scan", "--csv"}, {.as_nobody = true});
    ASSERT_EQ(scan.exit_code, 0) << scan.error_text;
    ASSERT_EQ(scan.lines.size(), 3u);
    EXPECT_EQ(scan.lines[1].substr(0, 28), "02-1A-2B-3C-00-01,10.1.0.20,");
    EXPECT_EQ(scan.lines[2].substr(0, 28), "02-1A-2B-3C-00-02,10.1.0.21,");

    // Without the unpacked library it finds none: not the build's, not one in
    // the current directory.
    if (fs::exists(FL_INSTALL_FULL_LIBDIR "/libvemo.so.2")) {
        GTEST_SKIP() << "a libvemo.so.2 is installed in " FL_INSTALL_FULL_LIBDIR;
    }
    fs::remove(prefix + "/" FL_INSTALL_LIBDIR "/libvemo.so.2");
    fs::copy_file(prefix + "/" FL_INSTALL_LIBDIR "/libvemo.so." FL_PROJECT_VERSION_TEXT,
                  scratch.path() + "/libvemo.so.2");
    const auto without = topo->RunInHost(
        {"/bin/sh", "-c", "cd \"$0\" && exec \"$1\" scan", scratch.path(), vemo}, {});
    EXPECT_EQ(without.exit_code, 2);
    EXPECT_NE(without.error_text.find("libvemo.so.2 was found neither"), std::string::npos)
        << without.error_text;
}

}  // namespace
