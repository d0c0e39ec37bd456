// The Debian packages as scripts/package builds them (for /usr, from this
// source tree, in a build folder of their own): what Debian's own checkers say
// of them (lintian, desktop-file-validate, appstreamcli, systemd-analyze),
// every file in the package it belongs to, their Depends computed, and,
// unpacked into a scratch root, the unpacked vemo finding the unpacked library
// (and nothing else), the unpacked programs listing simulated modules, another
// build using the library through the CMake package and pkg-config, and the
// DHCP service run the way its systemd unit runs it giving a DHCP client its
// address.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "scratch_folder.h"
#include "topology.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kDebianVersion = FL_PROJECT_VERSION_TEXT "-1";

// The unpacked programs run as nobody too: a folder anyone may enter.
class PackageScratch {
  public:
    PackageScratch() : folder_("vemo_package") {
        if (!folder_.path().empty()) chmod(folder_.path().c_str(), 0755);
    }
    std::string path() const { return folder_.path().string(); }

  private:
    fl::test::ScratchFolder folder_;
};

fl::test::RunResult RunTool(const std::vector<std::string>& argv,
                            std::chrono::milliseconds limit = 120s) {
    return fl::test::RunProgram(argv, {}, limit);
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

std::vector<std::string> ExpectedPackages() {
    std::vector<std::string> names = {"libvemo-dev", "libvemo2", "vemo"};
    if (FL_WITH_GUI) names.insert(names.begin(), "fendal-ladrin");
    return names;
}

std::string ControlField(const std::string& deb, const std::string& field) {
    const auto shown = RunTool({"/usr/bin/dpkg-deb", "--field", deb, field});
    EXPECT_EQ(shown.exit_code, 0) << shown.error_text;
    return shown.lines.empty() ? std::string() : shown.lines[0];
}

// The packages install into /usr, whatever this build's prefix is.
constexpr const char* kPrefix = "/usr";

// A file a test runs or reads, and the Debian package that brings it.
struct Needed {
    const char* path;
    const char* package;
};

// What of needed is missing on this machine, for the skip's reason; empty
// when all is there. scripts/setup-deps test installs every one, so CI runs
// each test; a developer without them sees which to install.
std::string MissingOf(const std::vector<Needed>& needed) {
    std::string missing;
    for (const Needed& n : needed) {
        if (access(n.path, F_OK) == 0) continue;
        missing +=
            std::string(missing.empty() ? "" : ", ") + n.path + " (package " + n.package + ")";
    }
    if (!missing.empty()) missing += " missing; scripts/setup-deps test installs it";
    return missing;
}

// The packages are built once for all tests (the first time a whole build,
// later an incremental one); each test unpacks them into a scratch root of its
// own: every package on its own, to tell which package holds a file, and all
// of them together into root.
class PackageInstall : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        const std::string folder = FL_PACKAGE_BUILD_DIR;
        std::vector<std::string> command = {FL_SOURCE_DIR "/scripts/package", folder};
        if (!FL_WITH_GUI) command.push_back("-DFL_BUILD_GUI=OFF");
        const auto made = RunTool(command, 900s);
        if (made.exit_code != 0) {
            failure_ = "scripts/package failed:\n" + made.error_text + Joined(made.lines);
            return;
        }
        for (const auto& entry : fs::directory_iterator(folder + "/packages")) {
            if (entry.path().extension() != ".deb") continue;
            debs_[ControlField(entry.path(), "Package")] = entry.path();
        }
        std::istringstream cache(ReadFile(folder + "/CMakeCache.txt"));
        for (std::string line; std::getline(cache, line);) {
            if (line.rfind("CMAKE_INSTALL_LIBDIR:", 0) == 0)
                libdir_ = line.substr(line.find('=') + 1);
        }
        if (libdir_.empty()) failure_ = "no CMAKE_INSTALL_LIBDIR in " + folder + "/CMakeCache.txt";
    }

    // The AppStream metainfo file's name: the component's id.
    const std::string& MetainfoName() const { return metainfo_; }

    void SetUp() override {
        ASSERT_EQ(failure_, "");
        ASSERT_FALSE(scratch_.path().empty());
        std::vector<std::string> names;
        for (const auto& [name, deb] : debs_) names.push_back(name);
        ASSERT_EQ(names, ExpectedPackages());
        root_ = scratch_.path() + "/root";
        prefix_ = root_ + kPrefix;
        lib_ = std::string(kPrefix) + "/" + libdir_;
        for (const auto& [name, deb] : debs_) {
            trees_[name] = scratch_.path() + "/tree-" + name;
            for (const std::string& target : {trees_[name], root_}) {
                const auto unpacked = RunTool({"/usr/bin/dpkg-deb", "-x", deb, target});
                ASSERT_EQ(unpacked.exit_code, 0) << unpacked.error_text;
            }
        }
        if (FL_WITH_GUI) {
            for (const auto& entry : fs::directory_iterator(prefix_ + "/share/metainfo")) {
                metainfo_ = entry.path().filename();
            }
            ASSERT_TRUE(metainfo_.size() > 13 &&
                        metainfo_.substr(metainfo_.size() - 13) == ".metainfo.xml")
                << metainfo_;
        }
    }

    static inline std::string failure_;
    static inline std::map<std::string, std::string> debs_;  // package name -> .deb
    static inline std::string libdir_;                       // lib/x86_64-linux-gnu

    PackageScratch scratch_;
    std::map<std::string, std::string> trees_;  // package name -> its files alone
    std::string root_;                          // all packages unpacked together
    std::string prefix_;                        // kPrefix inside root_
    std::string lib_;                           // the library folder, /usr/lib/...
    std::string metainfo_;
};

// The one file called name under tree, relative to it; empty when there is
// none or more than one.
std::string FindUnder(const std::string& tree, const std::string& name) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(tree)) {
        if (entry.path().filename() == name) found.push_back(entry.path().string());
    }
    EXPECT_EQ(found.size(), 1u) << name << " in " << tree;
    return found.size() == 1 ? found[0].substr(tree.size()) : std::string();
}

TEST_F(PackageInstall, DebianChecksReportNothing) {
    if (const std::string missing =
            MissingOf({{"/usr/bin/lintian", "lintian"},
                       {"/usr/bin/desktop-file-validate", "desktop-file-utils"},
                       {"/usr/bin/appstreamcli", "appstream"},
                       {"/usr/bin/systemd-analyze", "systemd"}});
        !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    // Once over all packages: lintian takes seconds per run. Its temporary
    // files go into the scratch folder, not /tmp, where root's would stay.
    const std::string lintianTemp = scratch_.path() + "/lintian-tmp";
    ASSERT_TRUE(fs::create_directory(lintianTemp)) << lintianTemp;
    std::vector<std::string> lintian = {"/usr/bin/env", "TMPDIR=" + lintianTemp, "/usr/bin/lintian",
                                        "--fail-on", "error,warning"};
    for (const auto& [name, deb] : debs_) lintian.push_back(deb);
    const auto linted = RunTool(lintian, 300s);
    EXPECT_EQ(linted.exit_code, 0) << Joined(linted.lines) << linted.error_text;
    for (const std::string& line : linted.lines) {
        EXPECT_FALSE(line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) << line;
    }

    if (FL_WITH_GUI) {
        const std::string desktop = prefix_ + "/share/applications/fendal-ladrin.desktop";
        const auto entry = RunTool({"/usr/bin/desktop-file-validate", desktop});
        EXPECT_EQ(entry.exit_code, 0) << entry.error_text;
        EXPECT_TRUE(entry.lines.empty()) << Joined(entry.lines);
        // --no-net: the check must not depend on this machine reaching anything.
        const auto metainfo =
            RunTool({"/usr/bin/appstreamcli", "validate", "--no-net", "--pedantic",
                     prefix_ + "/share/metainfo/" + MetainfoName()});
        EXPECT_EQ(metainfo.exit_code, 0) << Joined(metainfo.lines) << metainfo.error_text;
    }

    // The unit as packaged, with only its program's path moved into the
    // scratch root, since systemd-analyze checks that the program exists.
    // --man=no: the manual page lies in the scratch root too.
    const std::string unitPath = root_ + FindUnder(trees_["vemo"], "vemo-dhcp@.service");
    std::string unit = ReadFile(unitPath);
    const std::string execStart = "ExecStart=" + std::string(kPrefix) + "/bin/vemo ";
    const std::size_t at = unit.find(execStart);
    ASSERT_NE(at, std::string::npos) << unit;
    unit.replace(at, execStart.size(), "ExecStart=" + prefix_ + "/bin/vemo ");
    const std::string checked = scratch_.path() + "/vemo-dhcp@.service";
    std::ofstream(checked) << unit;
    const auto verified = RunTool({"/usr/bin/systemd-analyze", "verify", "--man=no", checked}, 60s);
    EXPECT_EQ(verified.exit_code, 0) << verified.error_text << Joined(verified.lines);
    EXPECT_EQ(verified.error_text, "");
    // Exactly the figure the manual gives: a unit that loses some of its
    // sandboxing rates higher, and a better one needs the manual changed.
    const auto security = RunTool(
        {"/usr/bin/systemd-analyze", "security", "--offline=yes", "--no-pager", checked}, 60s);
    EXPECT_EQ(security.exit_code, 0) << security.error_text;
    ASSERT_FALSE(security.lines.empty());
    const std::string& overall = security.lines.back();
    const std::size_t colon = overall.rfind(": ");
    ASSERT_NE(colon, std::string::npos) << overall;
    const std::string figure = Words(overall.substr(colon + 2)).at(0);
    const std::string manual = ReadFile(FL_SOURCE_DIR "/docs/manual.md");
    EXPECT_NE(manual.find("`systemd-analyze security` rates it **" + figure + " "),
              std::string::npos)
        << overall;
}

TEST_F(PackageInstall, EveryFileInItsPackageWithComputedDepends) {
    const std::string& lib = lib_;
    const std::string bin = std::string(kPrefix) + "/bin";
    const std::string include = std::string(kPrefix) + "/include/vemo";
    const std::string share = std::string(kPrefix) + "/share";
    std::map<std::string, std::vector<std::string>> files = {
        {"libvemo2", {lib + "/libvemo.so." FL_PROJECT_VERSION_TEXT}},
        {"libvemo-dev",
         {include + "/vemo.h", include + "/version_note.h", include + "/vemo_version.h",
          lib + "/pkgconfig/vemo.pc", lib + "/cmake/vemo/vemoConfig.cmake",
          lib + "/cmake/vemo/vemoConfigVersion.cmake", lib + "/cmake/vemo/vemoTargets.cmake"}},
        {"vemo",
         {bin + "/vemo", bin + "/vemo-sim", share + "/man/man1/vemo.1.gz",
          share + "/man/man1/vemo-sim.1.gz", share + "/bash-completion/completions/vemo"}},
    };
    if (FL_WITH_GUI) {
        files["fendal-ladrin"] = {bin + "/fendal-ladrin",
                                  share + "/applications/fendal-ladrin.desktop",
                                  share + "/metainfo/" + MetainfoName(),
                                  share + "/icons/hicolor/scalable/apps/fendal-ladrin.svg",
                                  share + "/icons/hicolor/48x48/apps/fendal-ladrin.png",
                                  share + "/man/man1/fendal-ladrin.1.gz"};
    }
    for (auto& [name, list] : files) {
        list.insert(list.end(), {share + "/doc/" + name + "/copyright",
                                 share + "/doc/" + name + "/changelog.Debian.gz",
                                 share + "/lintian/overrides/" + name});
        for (const std::string& file : list) {
            EXPECT_TRUE(fs::is_regular_file(trees_[name] + file)) << name << ": " << file;
        }
        EXPECT_EQ(ControlField(debs_[name], "Version"), kDebianVersion) << name;
    }
    const std::string libTree = trees_["libvemo2"] + lib;
    EXPECT_EQ(fs::read_symlink(libTree + "/libvemo.so.2"), "libvemo.so." FL_PROJECT_VERSION_TEXT);
    EXPECT_FALSE(fs::exists(fs::symlink_status(libTree + "/libvemo.so")));
    EXPECT_EQ(fs::read_symlink(trees_["libvemo-dev"] + lib + "/libvemo.so"), "libvemo.so.2");

    // The service and the receive-buffer limit, where systemd reads them.
    const std::set<std::string> unitFolders = {"/lib/systemd/system", "/usr/lib/systemd/system",
                                               "/usr/local/lib/systemd/system"};
    const std::string unit = FindUnder(trees_["vemo"], "vemo-dhcp@.service");
    EXPECT_EQ(unitFolders.count(fs::path(unit).parent_path()), 1u) << unit;
    const std::set<std::string> sysctlFolders = {"/lib/sysctl.d", "/usr/lib/sysctl.d",
                                                 "/usr/local/lib/sysctl.d"};
    const std::string sysctl = FindUnder(trees_["vemo"], "60-vemo.conf");
    EXPECT_EQ(sysctlFolders.count(fs::path(sysctl).parent_path()), 1u) << sysctl;
    EXPECT_NE(ReadFile(trees_["vemo"] + sysctl).find("\nnet.core.rmem_max = 4194304\n"),
              std::string::npos);

    // Depends: dpkg-shlibdeps' findings, and the library loaded at run time.
    const std::string needsLibrary = "libvemo2 (>= " FL_PROJECT_VERSION_TEXT ")";
    for (const auto& [name, must] : std::map<std::string, std::vector<std::string>>{
             {"libvemo2", {"libc6 (>= "}},
             {"libvemo-dev", {"libvemo2 (= " + kDebianVersion + ")"}},
             {"vemo", {needsLibrary, "libc6 (>= ", "libstdc++6 (>= "}},
             {"fendal-ladrin", {needsLibrary, "libc6 (>= ", "libqt6widgets6 (>= "}}}) {
        if (debs_.count(name) == 0) continue;
        const std::string depends = ControlField(debs_[name], "Depends");
        for (const std::string& part : must) {
            EXPECT_NE(depends.find(part), std::string::npos) << name << ": " << depends;
        }
    }

    // The library's control files: its symbols are exactly its exports, each
    // with its version node (and the nodes themselves), and ldconfig runs from
    // a trigger, not from scripts.
    const std::string control = scratch_.path() + "/libvemo2-control";
    ASSERT_EQ(RunTool({"/usr/bin/dpkg-deb", "--control", debs_["libvemo2"], control}).exit_code, 0);
    EXPECT_EQ(ReadFile(control + "/triggers"), "activate-noawait ldconfig\n");
    EXPECT_EQ(ReadFile(control + "/shlibs"), "libvemo 2 " + needsLibrary + "\n");
    EXPECT_FALSE(fs::exists(control + "/postinst"));
    EXPECT_FALSE(fs::exists(control + "/postrm"));
    std::set<std::string> listed;
    std::istringstream symbols(ReadFile(control + "/symbols"));
    for (std::string line; std::getline(symbols, line);) {
        if (line.rfind(' ', 0) != 0) continue;
        const std::vector<std::string> words = Words(line);
        ASSERT_EQ(words.size(), 2u) << line;
        EXPECT_EQ(words[1], FL_PROJECT_VERSION_TEXT) << line;
        listed.insert(words[0]);
    }
    const auto exported = RunTool({"/usr/bin/nm", "--dynamic", "--defined-only", "--format=posix",
                                   libTree + "/libvemo.so." FL_PROJECT_VERSION_TEXT});
    ASSERT_EQ(exported.exit_code, 0) << exported.error_text;
    // nm writes a function as name@@node and a node's own symbol as its bare
    // name; the symbols file writes both as name@node.
    std::set<std::string> exports;
    for (const std::string& line : exported.lines) {
        const std::string symbol = Words(line).at(0);
        const std::size_t at = symbol.find("@@");
        exports.insert(at == std::string::npos ? symbol + "@" + symbol
                                               : symbol.substr(0, at) + symbol.substr(at + 1));
    }
    EXPECT_EQ(listed, exports);
    EXPECT_EQ(listed.size(), 14u);  // 11 functions in 3 version nodes

    // The vemo package's script is valid shell.
    const std::string vemoControl = scratch_.path() + "/vemo-control";
    ASSERT_EQ(RunTool({"/usr/bin/dpkg-deb", "--control", debs_["vemo"], vemoControl}).exit_code, 0);
    EXPECT_EQ(RunTool({"/bin/sh", "-n", vemoControl + "/postinst"}).exit_code, 0);
}

TEST_F(PackageInstall, ManPagesAndMetainfoShowTheProjectVersion) {
    if (const std::string missing = MissingOf({{"/usr/bin/groff", "groff-base"}});
        !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    std::vector<std::string> pages = {"vemo.1.gz", "vemo-sim.1.gz"};
    if (FL_WITH_GUI) pages.push_back("fendal-ladrin.1.gz");
    for (const std::string& page : pages) {
        const std::string path = prefix_ + "/share/man/man1/" + page;
        // The page reads as one.
        const auto man =
            RunTool({"/bin/sh", "-c", "zcat \"$0\" | groff -man -Tutf8 -ww 2>&1 >/dev/null", path});
        EXPECT_EQ(man.exit_code, 0) << page;
        EXPECT_TRUE(man.lines.empty()) << page << ": " << man.lines.front();
        const auto head = RunTool({"/bin/sh", "-c", "zcat \"$0\" | head -n 1", path});
        ASSERT_EQ(head.lines.size(), 1u) << page;
        EXPECT_NE(head.lines[0].find(" " FL_PROJECT_VERSION_TEXT "\" \"User Commands\""),
                  std::string::npos)
            << page << ": " << head.lines[0];
    }
    const auto changelog = RunTool({"/bin/sh", "-c", "zcat \"$0\" | head -n 1",
                                    prefix_ + "/share/doc/vemo/changelog.Debian.gz"});
    ASSERT_EQ(changelog.lines.size(), 1u);
    EXPECT_EQ(changelog.lines[0].rfind("fendal-ladrin (" + kDebianVersion + ") ", 0), 0u)
        << changelog.lines[0];
    if (FL_WITH_GUI) {
        const std::string metainfo = ReadFile(prefix_ + "/share/metainfo/" + MetainfoName());
        EXPECT_NE(metainfo.find("<release version=\"" FL_PROJECT_VERSION_TEXT "\" date=\""),
                  std::string::npos)
            << metainfo;
        const std::string desktop = ReadFile(prefix_ + "/share/applications/fendal-ladrin.desktop");
        EXPECT_NE(desktop.find("\nExec=fendal-ladrin\n"), std::string::npos) << desktop;
        EXPECT_NE(desktop.find("\nIcon=fendal-ladrin\n"), std::string::npos) << desktop;
        // Qt names the window's X11 class after the application, the program's name.
        EXPECT_NE(desktop.find("\nStartupWMClass=Fendal Ladrin\n"), std::string::npos) << desktop;
        // The installed tool answers without a display.
        const auto version = RunTool({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                                      prefix_ + "/bin/fendal-ladrin", "--version"});
        EXPECT_EQ(version.exit_code, 0) << version.error_text;
        EXPECT_EQ(version.lines,
                  (std::vector<std::string>{"fendal-ladrin " FL_PROJECT_VERSION_TEXT
                                            " (libvemo.so.2 " FL_PROJECT_VERSION_TEXT " at " +
                                            root_ + lib_ + "/libvemo.so.2)"}));
    }
}

TEST_F(PackageInstall, AnotherBuildUsesTheLibraryThroughPkgConfigAndCMake) {
    if (const std::string missing =
            MissingOf({{"/usr/bin/pkg-config", "pkg-config"}, {"/usr/bin/cc", "gcc"}});
        !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    const std::string lib = root_ + lib_;
    // pkg-config, through the scratch root.
    const auto flags =
        RunTool({"/usr/bin/env", "PKG_CONFIG_PATH=" + lib + "/pkgconfig",
                 "PKG_CONFIG_SYSROOT_DIR=" + root_, "pkg-config", "--cflags", "--libs", "vemo"});
    ASSERT_EQ(flags.exit_code, 0) << flags.error_text;
    ASSERT_EQ(flags.lines.size(), 1u);
    std::string words = flags.lines[0];
    while (!words.empty() && words.back() == ' ') words.pop_back();
    EXPECT_EQ(words, "-I" + prefix_ + "/include -L" + lib + " -lvemo");

    // A program of another build, through find_package(vemo) and vemo::vemo.
    const std::string source = scratch_.path() + "/consumer";
    fs::create_directories(source);
    std::ofstream(source + "/CMakeLists.txt")
        << "cmake_minimum_required(VERSION 3.25)\nproject(consumer C)\n"
           "find_package(vemo 2 REQUIRED)\nadd_executable(consumer main.c)\n"
           "target_link_libraries(consumer PRIVATE vemo::vemo)\n";
    std::ofstream(source + "/main.c")
        << "#include <stdio.h>\n#include <vemo/vemo.h>\n"
           "int main(void) { DllVersionInfo v = {0}; DllGetVersion(&v);\n"
           "  printf(\"%u.%u.%u.%u\\n\", v.major, v.minor, v.build, v.platform); return 0; }\n";
    const std::string build = scratch_.path() + "/consumer-build";
    const auto configured = RunTool({FL_CMAKE_COMMAND, "-S", source, "-B", build, "-G", "Ninja",
                                     "-DCMAKE_PREFIX_PATH=" + prefix_});
    ASSERT_EQ(configured.exit_code, 0) << configured.error_text;
    const auto compiled = RunTool({FL_CMAKE_COMMAND, "--build", build});
    ASSERT_EQ(compiled.exit_code, 0) << compiled.error_text;
    const auto ran = RunTool({build + "/consumer"});
    EXPECT_EQ(ran.exit_code, 0) << ran.error_text;
    ASSERT_EQ(ran.lines.size(), 1u);
    EXPECT_EQ(ran.lines[0], "2.1.1.1");
}

TEST_F(PackageInstall, UnpackedVemoFindsModulesWithTheUnpackedLibraryOnly) {
    FL_TOPOLOGY_OR_SKIP(topo);
    const std::string& prefix = prefix_;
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
    if (fs::exists(lib_ + "/libvemo.so.2")) {
        GTEST_SKIP() << "a libvemo.so.2 is installed in " << lib_;
    }
    fs::remove(root_ + lib_ + "/libvemo.so.2");
    fs::copy_file(root_ + lib_ + "/libvemo.so." FL_PROJECT_VERSION_TEXT,
                  scratch_.path() + "/libvemo.so.2");
    const auto without = topo->RunInHost(
        {"/bin/sh", "-c", "cd \"$0\" && exec \"$1\" scan", scratch_.path(), vemo}, {});
    EXPECT_EQ(without.exit_code, 2);
    EXPECT_NE(without.error_text.find("libvemo.so.2 was found neither"), std::string::npos)
        << without.error_text;
}

// The value of the first "Key=..." line of a unit or desktop file; empty when
// there is none.
std::string UnitValue(const std::string& unit, const std::string& key) {
    std::istringstream lines(unit);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    }
    return {};
}

// setpriv's spelling of a unit's capability list: "CAP_NET_BIND_SERVICE" to
// "-all,+net_bind_service".
std::string SetprivCapabilities(const std::string& unitList) {
    std::string caps = "-all";
    for (std::string name : Words(unitList)) {
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        caps += ",+" + name.substr(name.rfind("cap_", 0) == 0 ? 4 : 0);
    }
    return caps;
}

std::string StatusField(pid_t pid, const std::string& field) {
    std::istringstream status(ReadFile("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0) return Words(line.substr(field.size() + 1)).at(0);
    }
    return {};
}

// The unit's command line for the instance named interface, with the program
// as unpacked at program; empty when ExecStart runs another program.
std::vector<std::string> UnitCommand(const std::string& unit, const std::string& program,
                                     const std::string& interface) {
    std::vector<std::string> command = Words(UnitValue(unit, "ExecStart"));
    if (command.empty() || command[0] != std::string(kPrefix) + "/bin/vemo") return {};
    command[0] = program;
    for (std::string& word : command) {
        if (word == "%I") word = interface;
    }
    return command;
}

// command run by a user of no account holding nothing but caps (setpriv's
// spelling), without a way to gain more, as the unit runs it.
std::vector<std::string> AsTheUnit(const std::vector<std::string>& command,
                                   const std::string& caps) {
    std::vector<std::string> argv = {
        "/usr/bin/setpriv",       "--reuid=65534",      "--regid=65534",
        "--clear-groups",         "--inh-caps=" + caps, "--ambient-caps=" + caps,
        "--bounding-set=" + caps, "--no-new-privs",     "--"};
    argv.insert(argv.end(), command.begin(), command.end());
    return argv;
}

// A udhcpc script that writes "bound ip=... subnet=..." into out and gives the
// interface the address; its path.
std::string WriteDhcpClientScript(const std::string& folder) {
    const std::string out = folder + "/udhcpc.out";
    std::string script = folder + "/udhcpc.script";
    std::ofstream(script) << "#!/bin/sh\ncase \"$1\" in bound)\n  echo \"$1 ip=$ip subnet=$subnet\""
                             " >> '"
                          << out
                          << "'\n  /usr/sbin/ip addr add \"$ip/$subnet\" dev \"$interface\" ;;\n"
                             "esac\nexit 0\n";
    chmod(script.c_str(), 0700);
    return script;
}

fl::test::RunResult RunDhcpClient(fl::test::Segment& segment, const std::string& script) {
    return segment.Run({"/usr/bin/busybox", "udhcpc", "-i", "eth0", "-f", "-q", "-n", "-t", "5",
                        "-T", "1", "-A", "1", "-s", script},
                       false, 20s);
}

TEST_F(PackageInstall, DhcpServiceRunAsItsUnitRunsItGivesAClientItsAddress) {
    if (const std::string missing =
            MissingOf({{"/usr/bin/busybox", "busybox"}, {"/usr/bin/setpriv", "util-linux"}});
        !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    FL_TOPOLOGY_OR_SKIP(topo);
    const std::string unit = ReadFile(root_ + FindUnder(trees_["vemo"], "vemo-dhcp@.service"));
    ASSERT_EQ(UnitValue(unit, "DynamicUser"), "yes");
    ASSERT_EQ(UnitValue(unit, "NoNewPrivileges"), "yes");
    const std::string ambient = UnitValue(unit, "AmbientCapabilities");
    ASSERT_EQ(ambient, "CAP_NET_BIND_SERVICE");
    ASSERT_EQ(UnitValue(unit, "CapabilityBoundingSet"), ambient);

    fl::test::Segment& segment = topo->AddSegment("d", "10.77.0");
    segment.PrepareDhcpClient("02:1a:2b:3c:4d:2a");
    // The unit's command line for the instance named after the adapter, run
    // from the scratch root by a user of no account, holding nothing but the
    // unit's capabilities; as for DynamicUser, no file of the system is its.
    const std::vector<std::string> command =
        UnitCommand(unit, prefix_ + "/bin/vemo", segment.host_interface());
    ASSERT_FALSE(command.empty()) << unit;
    const auto asTheUnit = [&](const std::string& caps) { return AsTheUnit(command, caps); };

    // Without the capability port 67 stays closed to it: the capability is
    // what the service needs, not root.
    const auto refused = topo->RunInHost(asTheUnit("-all"), {}, 10s);
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_NE(refused.error_text.find("DHCP server init failed"), std::string::npos)
        << refused.error_text;

    auto service = topo->SpawnInHost(asTheUnit(SetprivCapabilities(ambient)));
    const auto ready = std::chrono::steady_clock::now() + 5s;
    while (service->ErrorText().find("answering clients") == std::string::npos &&
           std::chrono::steady_clock::now() < ready) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_NE(service->ErrorText().find("answering clients"), std::string::npos)
        << service->ErrorText();
    // setpriv has become vemo by now: it holds the one capability, nothing more.
    EXPECT_EQ(StatusField(service->pid(), "Uid"), "65534");
    EXPECT_EQ(StatusField(service->pid(), "CapEff"), "0000000000000400");
    EXPECT_EQ(StatusField(service->pid(), "CapBnd"), "0000000000000400");
    EXPECT_EQ(StatusField(service->pid(), "NoNewPrivs"), "1");

    const std::string script = WriteDhcpClientScript(scratch_.path());
    const auto client = RunDhcpClient(segment, script);
    EXPECT_FALSE(client.timed_out);
    EXPECT_EQ(ReadFile(scratch_.path() + "/udhcpc.out"),
              "bound ip=10.200.1.42 subnet=255.255.255.0\n");
    EXPECT_EQ(service->Stop(), 0) << service->ErrorText();
    EXPECT_NE(service->ErrorText().find("DHCPACK 10.200.1.42 to 02-1A-2B-3C-4D-2A on " +
                                        segment.host_interface()),
              std::string::npos)
        << service->ErrorText();
}

// The system calls a filter entry names ("@system-service", "bind"), groups
// expanded as this system's systemd defines them.
void ExpandSyscallFilter(const std::string& entry, std::set<std::string>& calls) {
    if (entry.empty() || entry[0] != '@') {
        calls.insert(entry);
        return;
    }
    const auto listed =
        RunTool({"/usr/bin/systemd-analyze", "syscall-filter", "--no-pager", entry}, 30s);
    EXPECT_EQ(listed.exit_code, 0) << entry << ": " << listed.error_text;
    for (const std::string& line : listed.lines) {
        // The group's members are indented; comments start with '#'.
        if (line.rfind("    ", 0) != 0) continue;
        const std::vector<std::string> words = Words(line);
        if (words.size() == 1 && words[0][0] != '#') ExpandSyscallFilter(words[0], calls);
    }
}

// The pid of a child of pid (strace's tracee); 0 when it has none.
pid_t ChildOf(pid_t pid) {
    std::istringstream children(
        ReadFile("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children"));
    pid_t child = 0;
    children >> child;
    return child;
}

// Every system call the service makes while it answers a client (traced from
// its exec on) is one its unit's SystemCallFilter lets through, and every
// socket it opens is of a family RestrictAddressFamilies leaves it; either
// kind of call would fail only when systemd runs it.
TEST_F(PackageInstall, DhcpServiceMakesOnlySystemCallsAndSocketsItsUnitAllows) {
    if (const std::string missing = MissingOf({{"/usr/bin/busybox", "busybox"},
                                               {"/usr/bin/setpriv", "util-linux"},
                                               {"/usr/bin/strace", "strace"},
                                               {"/usr/bin/systemd-analyze", "systemd"}});
        !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    FL_TOPOLOGY_OR_SKIP(topo);
    const std::string unit = ReadFile(root_ + FindUnder(trees_["vemo"], "vemo-dhcp@.service"));
    std::set<std::string> allowed, denied;
    std::istringstream lines(unit);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("SystemCallFilter=", 0) != 0) continue;
        std::string list = line.substr(std::string("SystemCallFilter=").size());
        const bool deny = !list.empty() && list[0] == '~';
        for (const std::string& entry : Words(deny ? list.substr(1) : list)) {
            ExpandSyscallFilter(entry, deny ? denied : allowed);
        }
    }
    ASSERT_GT(allowed.size(), 100u) << unit;
    for (const std::string& call : denied) allowed.erase(call);

    fl::test::Segment& segment = topo->AddSegment("t", "10.78.0");
    segment.PrepareDhcpClient("02:1a:2b:3c:4d:2b");
    const std::string vemo = prefix_ + "/bin/vemo";
    const std::vector<std::string> command = UnitCommand(unit, vemo, segment.host_interface());
    ASSERT_FALSE(command.empty()) << unit;
    const std::string trace = scratch_.path() + "/vemo-dhcp.trace";
    std::vector<std::string> argv = {"/usr/bin/strace", "-f", "-qq", "-o", trace, "--"};
    const std::vector<std::string> asUnit =
        AsTheUnit(command, SetprivCapabilities(UnitValue(unit, "AmbientCapabilities")));
    argv.insert(argv.end(), asUnit.begin(), asUnit.end());
    auto traced = topo->SpawnInHost(argv);
    const auto ready = std::chrono::steady_clock::now() + 10s;
    while (traced->ErrorText().find("answering clients") == std::string::npos &&
           std::chrono::steady_clock::now() < ready) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_NE(traced->ErrorText().find("answering clients"), std::string::npos)
        << traced->ErrorText();
    const auto client = RunDhcpClient(segment, WriteDhcpClientScript(scratch_.path()));
    EXPECT_EQ(ReadFile(scratch_.path() + "/udhcpc.out"),
              "bound ip=10.200.1.43 subnet=255.255.255.0\n");
    // The service ends on SIGTERM as under systemd; strace then ends with it.
    const pid_t service = ChildOf(traced->pid());
    ASSERT_GT(service, 0);
    ASSERT_EQ(kill(service, SIGTERM), 0);
    EXPECT_EQ(traced->WaitExit(10s), std::optional<int>(0)) << traced->ErrorText();

    // "PID name(arguments) = result"; from the exec of vemo on.
    std::set<std::string> used, families;
    bool execed = false;
    std::istringstream traceLines(ReadFile(trace));
    for (std::string line; std::getline(traceLines, line);) {
        std::istringstream words(line);
        std::string pid, call;
        words >> pid >> call;
        const std::size_t paren = call.find('(');
        if (paren == std::string::npos) continue;
        const std::string name = call.substr(0, paren);
        if (!execed) {
            execed = name == "execve" && line.find("(\"" + vemo + "\"") != std::string::npos &&
                     line.find(" = 0") != std::string::npos;
            continue;
        }
        used.insert(name);
        if (name == "socket") {
            const std::string family = call.substr(paren + 1, call.find(',') - paren - 1);
            families.insert(family);
        }
    }
    ASSERT_TRUE(execed) << "no exec of " << vemo << " in " << trace;
    // The socket families it opens are those RestrictAddressFamilies leaves it.
    const std::vector<std::string> permitted = Words(UnitValue(unit, "RestrictAddressFamilies"));
    EXPECT_EQ(families.count("AF_INET"), 1u);
    for (const std::string& family : families) {
        EXPECT_NE(std::find(permitted.begin(), permitted.end(), family), permitted.end())
            << family << " is not in RestrictAddressFamilies";
    }
    // What answering needs at the least: the trace is the service's.
    for (const char* needed : {"bind", "recvmsg", "sendmsg", "rt_sigtimedwait"}) {
        EXPECT_EQ(used.count(needed), 1u) << needed;
    }
    for (const std::string& call : used) {
        EXPECT_EQ(allowed.count(call), 1u) << call << " is filtered by the unit";
    }
}

// The bash-completion framework the packaged file builds on.
constexpr const char* kBashCompletion = "/usr/share/bash-completion/bash_completion";

// What bash completion offers for a command line ending where the cursor is:
// bash with the bash-completion framework and the packaged file, one word a
// line.
std::vector<std::string> Completions(const std::string& completionFile, const std::string& line) {
    // bash goes on after a failed source; an empty offer would then look like
    // the completion's own fault.
    static const char* const kComplete = R"SH(
source "$1" || exit 3
source "$0" || exit 3
COMP_LINE=$2
COMP_POINT=${#COMP_LINE}
read -ra COMP_WORDS <<< "$COMP_LINE"
if [ "${COMP_LINE: -1}" = " " ]; then COMP_WORDS+=(""); fi
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
_vemo vemo "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
printf '%s\n' "${COMPREPLY[@]}"
)SH";
    const auto ran = RunTool({"/bin/bash", "-c", kComplete, completionFile, kBashCompletion, line});
    EXPECT_EQ(ran.exit_code, 0) << line << ": " << ran.error_text;
    return ran.lines;
}

std::set<std::string> Sorted(const std::vector<std::string>& words) {
    return {words.begin(), words.end()};
}

// Completion offers exactly the commands and each command's options that the
// installed vemo's help names, so the two can't drift apart.
TEST_F(PackageInstall, BashCompletionOffersTheCommandsAndOptionsVemoTakes) {
    if (const std::string missing = MissingOf({{kBashCompletion, "bash-completion"}});
        !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    const std::string file = prefix_ + "/share/bash-completion/completions/vemo";
    const std::string vemo = prefix_ + "/bin/vemo";
    const auto help = RunTool({vemo, "--help"});
    ASSERT_EQ(help.exit_code, 0) << help.error_text;
    std::set<std::string> commands = {"help", "--help", "--version"};
    bool inCommands = false;
    for (const std::string& line : help.lines) {
        if (line == "Commands:") {
            inCommands = true;
        } else if (line.empty()) {
            inCommands = false;
        } else if (inCommands) {
            commands.insert(Words(line).at(0));
        }
    }
    ASSERT_EQ(commands.count("scan"), 1u);
    EXPECT_EQ(Sorted(Completions(file, "vemo ")), commands);
    EXPECT_EQ(Sorted(Completions(file, "vemo sc")), std::set<std::string>{"scan"});

    for (const std::string& command : commands) {
        if (command == "help" || command.rfind("--", 0) == 0) continue;
        const auto commandHelp = RunTool({vemo, command, "--help"});
        ASSERT_EQ(commandHelp.exit_code, 0) << command << ": " << commandHelp.error_text;
        // Every "--word" the help names, also inside "--json|--csv".
        const std::regex option("--[a-z0-9][a-z0-9-]*");
        std::set<std::string> options;
        for (const std::string& line : commandHelp.lines) {
            for (auto it = std::sregex_iterator(line.begin(), line.end(), option);
                 it != std::sregex_iterator(); ++it) {
                options.insert(it->str());
            }
        }
        EXPECT_GT(options.size(), 2u) << command;
        EXPECT_EQ(Sorted(Completions(file, "vemo " + command + " --")), options) << command;
    }
    EXPECT_EQ(Sorted(Completions(file, "vemo configure --dhcp ")),
              (std::set<std::string>{"on", "off"}));
}

// A stand-in for the one package fendal-ladrin 2.1.1.1 that held all files
// before they were split into four packages: some of the files that now
// belong to libvemo2, libvemo-dev and vemo. Its path.
std::string BuildSinglePackage(const std::string& folder, const std::string& libdir) {
    const std::string tree = folder + "/single-package";
    const std::vector<std::string> files = {
        "usr/bin/fendal-ladrin",
        "usr/bin/vemo",
        "usr/bin/vemo-sim",
        "usr/" + libdir + "/libvemo.so." FL_PROJECT_VERSION_TEXT,
        "usr/include/vemo/vemo.h",
        "usr/" + libdir + "/pkgconfig/vemo.pc",
        "usr/share/man/man1/vemo.1.gz",
        "usr/share/doc/fendal-ladrin/copyright"};
    for (const std::string& file : files) {
        fs::create_directories(fs::path(tree + "/" + file).parent_path());
        std::ofstream(tree + "/" + file) << "the single package's " << file << "\n";
    }
    fs::create_symlink("libvemo.so." FL_PROJECT_VERSION_TEXT,
                       tree + "/usr/" + libdir + "/libvemo.so.2");
    fs::create_directories(tree + "/DEBIAN");
    std::ofstream(tree + "/DEBIAN/control")
        << "Package: fendal-ladrin\nVersion: " FL_PROJECT_VERSION_TEXT
           "\nArchitecture: amd64\nMaintainer: Ostrel <support@ostrel.invalid>\n"
           "Description: the tool, vemo, vemo-sim and the library in one package\n";
    std::string deb = folder + "/fendal-ladrin_" FL_PROJECT_VERSION_TEXT "_amd64.deb";
    const auto built = RunTool({"/usr/bin/dpkg-deb", "--root-owner-group", "--build", tree, deb});
    EXPECT_EQ(built.exit_code, 0) << built.error_text;
    return deb;
}

// apt installs the packages into a throwaway overlay of this system, fresh
// or over the single package they were split from; the postinst applies the
// receive-buffer limit (and heeds a local setting), ldconfig's trigger runs,
// the installed programs name the installed library, and purging leaves none
// of their files behind.
TEST_F(PackageInstall, AptInstallsAppliesTheReceiveBufferLimitAndPurgesCleanly) {
    if (geteuid() != 0) GTEST_SKIP() << "an overlay of the system's root needs root";
    const auto installed = RunTool({"/usr/bin/dpkg-query", "-W", "-f=${Status}", "libvemo2"});
    if (installed.lines.size() == 1 && installed.lines[0].find(" installed") != std::string::npos) {
        GTEST_SKIP() << "libvemo2 is installed on this system";
    }
    // name, net.core.rmem_max before, what /etc/sysctl.d/60-vemo.conf and an
    // administrator's /etc/sysctl.d/99-local.conf hold, whether systemd-sysctl
    // orders the files or the postinst itself, net.core.rmem_max after the postinst.
    struct Case {
        std::string name, before, etc, local, way, after;
    };
    const std::vector<Case> cases = {
        {"stock", "212992", "none", "none", "systemd", "4194304"},
        {"higher-kept", "8388608", "none", "none", "systemd", "8388608"},
        {"masked", "212992", "null", "none", "systemd", "212992"},
        {"local-value", "212992", "6291456", "none", "systemd", "6291456"},
        {"local-lower-never-lowers", "4194304", "1048576", "none", "systemd", "4194304"},
        // A later file's lower limit is what boot sets: the postinst sets no more.
        {"later-file-lower", "212992", "none", "1048576", "systemd", "1048576"},
        {"later-file-below-now", "524288", "none", "262144", "systemd", "524288"},
        {"stock-ordered-by-script", "212992", "none", "none", "script", "4194304"},
        {"masked-ordered-by-script", "212992", "null", "none", "script", "212992"},
        {"later-file-lower-ordered-by-script", "212992", "none", "1048576", "script", "1048576"},
    };
    std::string caseWords;
    for (const Case& c : cases) {
        caseWords += c.name + ":" + c.before + ":" + c.etc + ":" + c.local + ":" + c.way + " ";
    }
    // All of it happens in the overlay: the machine's own limit and its
    // sysctl folder are as they were.
    const std::string realLimit = ReadFile("/proc/sys/net/core/rmem_max");
    const bool realLocalFile = fs::exists(fs::symlink_status("/etc/sysctl.d/99-local.conf"));
    const std::string single = BuildSinglePackage(scratch_.path(), libdir_);
    for (const std::string& old : {std::string(), single}) {
        SCOPED_TRACE(old.empty() ? "fresh install" : "upgrade from " + old);
        // A private mount namespace: the overlay, and all it changes, end with it.
        std::vector<std::string> argv = {
            "/usr/bin/env",     "OLD_PACKAGE=" + old,
            "/usr/bin/unshare", "--mount",
            "--propagation",    "private",
            "/bin/sh",          FL_SOURCE_DIR "/tests/net/package_install_overlay.sh",
            caseWords};
        for (const auto& [name, deb] : debs_) argv.push_back(deb);
        const auto ran = RunTool(argv, 300s);
        ASSERT_EQ(ran.exit_code, 0) << ran.error_text;
        std::map<std::string, std::string> seen;
        for (const std::string& line : ran.lines) {
            const std::size_t equals = line.find('=');
            if (equals != std::string::npos) seen[line.substr(0, equals)] = line.substr(equals + 1);
        }

        std::map<std::string, std::string> expected = {
            {"install", "0"},
            {"rmem_max after install", "4194304"},
            {"ldconfig after install", "libvemo.so.2"},
            {"vemo --version", "vemo " FL_PROJECT_VERSION_TEXT
                               " (libvemo.so.2 " FL_PROJECT_VERSION_TEXT " loaded from /usr/" +
                                   libdir_ + "/libvemo.so.2)"},
            {"purge", "0"},
            {"ldconfig after purge", "none"},
        };
        for (const std::string& name : ExpectedPackages()) {
            expected["status " + name] = "install ok installed";
        }
        if (FL_WITH_GUI) {
            expected["fendal-ladrin --version"] = "fendal-ladrin " FL_PROJECT_VERSION_TEXT
                                                  " (libvemo.so.2 " FL_PROJECT_VERSION_TEXT
                                                  " at /usr/" +
                                                  libdir_ + "/libvemo.so.2)";
        } else {
            expected["status fendal-ladrin"] = "";
        }
        for (const Case& c : cases) expected["postinst " + c.name] = "0:" + c.after;
        if (!old.empty()) expected["old install"] = "0";
        EXPECT_EQ(seen, expected) << ran.error_text;
    }
    EXPECT_EQ(ReadFile("/proc/sys/net/core/rmem_max"), realLimit);
    EXPECT_EQ(fs::exists(fs::symlink_status("/etc/sysctl.d/99-local.conf")), realLocalFile);
}

// The class a desktop matches the window to its entry by: the installed
// tool's main window under a real X server carries the entry's StartupWMClass.
TEST_F(PackageInstall, InstalledToolsWindowCarriesTheDesktopEntrysWindowClass) {
    if (!FL_WITH_GUI) GTEST_SKIP() << "built without the tool";
    if (const std::string missing =
            MissingOf({{"/usr/bin/Xvfb", "xvfb"}, {"/usr/bin/xprop", "x11-utils"}});
        !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    FL_TOPOLOGY_OR_SKIP(topo);
    const std::string desktop = ReadFile(prefix_ + "/share/applications/fendal-ladrin.desktop");
    const std::string wmClass = UnitValue(desktop, "StartupWMClass");
    const std::string title = UnitValue(desktop, "Name");
    ASSERT_NE(wmClass, "");

    // Xvfb writes the display number it took to standard output.
    auto server = topo->SpawnInHost(
        {"/usr/bin/Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x600x24"});
    const auto number = server->WaitForLine([](const std::string&) { return true; }, 10s);
    ASSERT_TRUE(number.has_value()) << server->ErrorText();
    const std::string display = ":" + server->Lines().at(*number);
    auto tool = topo->SpawnInHost({"/usr/bin/env", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
                                   "DISPLAY=" + display, prefix_ + "/bin/fendal-ladrin"});
    fl::test::RunResult shown;
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    do {
        std::this_thread::sleep_for(100ms);
        shown = topo->RunInHost({"/usr/bin/xprop", "-display", display, "-name", title, "WM_CLASS"},
                                {}, 5s);
    } while (shown.exit_code != 0 && std::chrono::steady_clock::now() < deadline);
    tool->Stop();
    server->Stop();
    ASSERT_EQ(shown.exit_code, 0) << shown.error_text << tool->ErrorText();
    // WM_CLASS(STRING) = "instance", "class"
    ASSERT_EQ(shown.lines.size(), 1u);
    const std::string& line = shown.lines[0];
    const std::size_t comma = line.rfind(", \"");
    ASSERT_NE(comma, std::string::npos) << line;
    EXPECT_EQ(line.substr(comma + 2), "\"" + wmClass + "\"") << line;
}

}  // namespace
