// What a core of `vemo configure` holds while it waits for the module's answer,
// the moment when the typed passwords have just gone out in a request. A fake
// module in a segment answers the scan for a module with a password and no seed,
// so that the request carries the password and the new password in plain text,
// takes the request, and never answers. The core is taken with gdb's gcore.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scratch_folder.h"
#include "topology.h"
#include "udp_socket.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kVemo = FL_VEMO_CLI_PATH;
const std::string kGcore = FL_GCORE;
const std::string kPrlimit = FL_PRLIMIT;
constexpr long kMaxCoreBytes = 256L << 20;
// vemo configure's --timeout: long enough for the cores to be taken while it
// waits for the answer.
constexpr std::chrono::seconds kConfigureTimeout{15};
const std::string kMac = "02-1A-2B-3C-00-07";
const std::string kPassword = "Sesame-4711";
const std::string kNewPassword = "Kumquat-0815";
const std::string kHostname = "corecheck7";  // on vemo's command line, so in every core of it

// The answer of a module with a password and no seed.
const std::string kAnswer = std::string(
                                "protocol version = 1.2;fb type = CORE-T;module version = 2.05.3;"
                                "mac = 02-1a-2b-3c-00-07;ip = 10.1.0.20;sn = 255.255.255.0;"
                                "gw = 10.1.0.1;dhcp = off;pswd = on;hn = module-7;dns1 = 10.1.0.1;"
                                "dns2 = 0.0.0.0;") +
                            '\0';

// The scratch folder for the cores, handed to owner; empty when it could not be.
std::string CoreFolder(const fl::test::ScratchFolder& folder, uid_t owner) {
    if (folder.path().empty() || chown(folder.path().c_str(), owner, owner) != 0) return {};
    return folder.path().string();
}

// Waits for a datagram at the module whose text starts with head (the module
// hears its own broadcasts too).
bool Heard(const fl::test::UdpSocket& module, std::string_view head,
           std::chrono::seconds wait = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < deadline) {
        for (const std::string& datagram : module.ReceiveCount(1, 1s)) {
            if (datagram.rfind(head, 0) == 0) return true;
        }
    }
    return false;
}

// Where needle stands in core: the printable bytes around each place, for the
// failure message (which buffer kept it).
std::string Places(const std::string& core, const std::string& needle) {
    std::string places;
    for (std::size_t at = core.find(needle); at != std::string::npos;
         at = core.find(needle, at + 1)) {
        const std::size_t from = at < 48 ? 0 : at - 48;
        std::string around = core.substr(from, needle.size() + 96);
        for (char& c : around) {
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
                c = '.';
        }
        places += "\n  at " + std::to_string(at) + ": " + around;
    }
    return places;
}

class WaitingVemo : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        topo_ = fl::test::Topology::Create(why);
        if (!topo_) GTEST_SKIP() << why;
        segment_ = &topo_->AddSegment("a", "10.1.0");
        segment_->RunInside([&] { module_ = std::make_unique<fl::test::UdpSocket>(3250, "eth0"); });
    }
    void TearDown() override {
        for (auto& child : children_) child->Stop();
        children_.clear();
        module_.reset();
        topo_.reset();
    }

    // vemo configure with a new password, started as nobody or as root. Once
    // its scan got the answer, the passwords are fed in; it returns when the
    // module got the request (vemo scans for the whole timeout first), and vemo
    // now waits the timeout again for an answer that never comes.
    fl::test::ChildProcess* StartConfigure(bool as_nobody) {
        // Its journal in a state folder of its user's own: vemo configure
        // sends nothing while it can't read the journal.
        states_.push_back(std::make_unique<fl::test::ScratchFolder>("fl-state"));
        const std::string state = states_.back()->path().string();
        EXPECT_TRUE(!as_nobody || chown(state.c_str(), 65534, 65534) == 0) << state;
        EXPECT_EQ(setenv("XDG_STATE_HOME", state.c_str(), 1), 0);
        children_.push_back(
            topo_->SpawnInHost({kVemo, "configure", kMac, "--new-password", "--hostname", kHostname,
                                "--timeout", std::to_string(kConfigureTimeout.count() * 1000)},
                               {.as_nobody = as_nobody, .input = fl::test::StandardInput::kPipe}));
        fl::test::ChildProcess* vemo = children_.back().get();
        const bool scanned = Heard(*module_, "MODULE SCAN");
        if (scanned) module_->SendBroadcast(kAnswer);
        const bool fed = vemo->WriteInput(kPassword + "\n" + kNewPassword + "\n");
        vemo->CloseInput();
        EXPECT_TRUE(scanned && fed);
        EXPECT_TRUE(Heard(*module_, "Configure: " + kMac, kConfigureTimeout + 10s))
            << vemo->ErrorText();
        return vemo;
    }

    // vemo scan, which holds no password; returns once the module heard the scan.
    fl::test::ChildProcess* StartScan(bool as_nobody) {
        children_.push_back(
            topo_->SpawnInHost({kVemo, "scan", "--timeout", "60000"}, {.as_nobody = as_nobody}));
        EXPECT_TRUE(Heard(*module_, "MODULE SCAN"));
        return children_.back().get();
    }

    // gcore of pid into folder, as nobody or as root: the core's bytes, or
    // nothing when no core was written (gdb's words in why). gdb may write at
    // most kMaxCoreBytes, so that a core of some far larger process can't fill
    // the disk; a core of vemo is a few megabytes.
    std::optional<std::string> TakeCore(pid_t pid, const std::string& folder, bool as_nobody,
                                        std::string& why) {
        const std::string prefix = folder + "/core";
        const fl::test::RunResult run =
            fl::test::RunProgram({kPrlimit, "--fsize=" + std::to_string(kMaxCoreBytes), kGcore,
                                  "-o", prefix, std::to_string(pid)},
                                 {.as_nobody = as_nobody}, 120s);
        why = run.error_text;
        for (const std::string& line : run.lines) why += line + "\n";
        std::ifstream in(prefix + "." + std::to_string(pid), std::ios::binary);
        if (!in) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::unique_ptr<fl::test::Topology> topo_;
    fl::test::Segment* segment_ = nullptr;
    std::unique_ptr<fl::test::UdpSocket> module_;
    std::vector<std::unique_ptr<fl::test::ChildProcess>> children_;
    std::vector<std::unique_ptr<fl::test::ScratchFolder>> states_;
};

// Even a reader that may take any core (root) finds no password in it.
TEST_F(WaitingVemo, CoreOfAWaitingConfigureHoldsNoPassword) {
    ASSERT_TRUE(fs::exists(kGcore)) << "gcore is missing: scripts/setup-deps test installs gdb";
    fl::test::ChildProcess* vemo = StartConfigure(false);
    ASSERT_NE(vemo, nullptr);
    const fl::test::ScratchFolder scratch("fl-cores");
    const std::string folder = CoreFolder(scratch, 0);
    ASSERT_FALSE(folder.empty());
    std::string why;
    const std::optional<std::string> core = TakeCore(vemo->pid(), folder, false, why);
    ASSERT_TRUE(core) << why;
    // The core is whole: vemo's own arguments are in it.
    EXPECT_NE(core->find(kHostname), std::string::npos);
    EXPECT_EQ(core->find(kPassword), std::string::npos)
        << "the password is in the core:" << Places(*core, kPassword);
    EXPECT_EQ(core->find(kNewPassword), std::string::npos)
        << "the new password is in the core:" << Places(*core, kNewPassword);
    EXPECT_FALSE(vemo->WaitExit(0ms)) << "vemo ended before its core was taken";
}

// A process of the same user can't take a core of it at all, while it can of
// vemo scan, which holds no password.
TEST_F(WaitingVemo, SameUserCantTakeACoreOfConfigureButCanOfScan) {
    ASSERT_TRUE(fs::exists(kGcore)) << "gcore is missing: scripts/setup-deps test installs gdb";
    const fl::test::ScratchFolder scratch("fl-cores");
    const std::string folder = CoreFolder(scratch, fl::test::kNobody);
    ASSERT_FALSE(folder.empty());
    std::string why;

    fl::test::ChildProcess* scan = StartScan(true);
    ASSERT_NE(scan, nullptr);
    EXPECT_TRUE(TakeCore(scan->pid(), folder, true, why)) << why;
    scan->Stop();

    fl::test::ChildProcess* configure = StartConfigure(true);
    ASSERT_NE(configure, nullptr);
    EXPECT_FALSE(TakeCore(configure->pid(), folder, true, why))
        << "nobody took a core of its own waiting vemo configure";
    EXPECT_FALSE(configure->WaitExit(0ms)) << "vemo ended before its core was tried";
}

}  // namespace
