// What is wrong on a segment, found by vemo scan --check: modules in three
// subnets behind two adapters, one address given to two modules, one module
// waiting in DHCP mode.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "topology.h"

namespace {

using fl::test::RunResult;

const std::string kVemo = FL_VEMO_CLI_PATH;

// A modules file the simulator (running as nobody) can read; removed at the end.
class ModulesFile {
  public:
    explicit ModulesFile(const std::string& lines) {
        char pattern[] = "/tmp/findings_modulesXXXXXX";
        const int fd = mkstemp(pattern);
        if (fd < 0) throw std::runtime_error("mkstemp failed");
        close(fd);
        path_ = pattern;
        std::ofstream(path_) << lines;
        chmod(path_.c_str(), 0644);
    }
    ~ModulesFile() { std::remove(path_.c_str()); }
    ModulesFile(const ModulesFile&) = delete;
    ModulesFile& operator=(const ModulesFile&) = delete;
    [[nodiscard]] const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

// Adapters fl-a (10.1.0.1/24) and fl-b (10.2.0.1/24). Behind a: 02-..-01 at
// 10.1.0.20 and 02-..-02 at 10.1.0.21. Behind b: 02-..-11 at 10.2.0.30,
// 02-..-12 at 10.1.0.20 (the address of 02-..-01), 02-..-13 at 172.16.5.9 (a
// subnet of neither adapter) and 02-..-14 in DHCP mode without an address.
struct ThreeSubnets {
    explicit ThreeSubnets(fl::test::Topology& topo)
        : a(topo.AddSegment("a", "10.1.0")),
          b(topo.AddSegment("b", "10.2.0")),
          file(
              "mac=02-1A-2B-3C-00-11 ip=10.2.0.30 gw=10.2.0.1\n"
              "mac=02-1A-2B-3C-00-12 ip=10.1.0.20 gw=10.1.0.1\n"
              "mac=02-1A-2B-3C-00-13 ip=172.16.5.9 gw=172.16.5.1\n"
              "mac=02-1A-2B-3C-00-14 ip=10.2.0.40 gw=10.2.0.1 dhcp=on no-ip\n") {
        a.StartSim({"--count", "2", "--ip-base", "10.1.0.20", "--gateway", "10.1.0.1"});
        b.StartSim({"--modules-file", file.Path()});
    }
    fl::test::Segment& a;
    fl::test::Segment& b;
    ModulesFile file;
};

// MAC -> the kinds of its finding lines.
std::map<std::string, std::set<std::string>> KindsByMac(const std::string& out) {
    std::map<std::string, std::set<std::string>> kinds;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string mac, ip, kind;
        words >> mac >> ip >> kind;
        if (!kind.empty() && kind.back() == ':') kind.pop_back();
        kinds[mac].insert(kind);
    }
    return kinds;
}

TEST(FindingsNet, CheckMarksExactlyTheForeignTheDuplicatesAndTheWaitingModule) {
    FL_TOPOLOGY_OR_SKIP(topo);
    ThreeSubnets net(*topo);
    const RunResult run = fl::test::RunWithInput({kVemo, "scan", "--check"}, "");
    ASSERT_EQ(run.exit_code, 8) << run.out << run.error_text;
    using Kinds = std::set<std::string>;
    const std::map<std::string, Kinds> expected = {
        {"02-1A-2B-3C-00-01", Kinds{"reachable", "duplicate-address"}},
        {"02-1A-2B-3C-00-02", Kinds{"reachable"}},
        {"02-1A-2B-3C-00-11", Kinds{"reachable"}},
        {"02-1A-2B-3C-00-12", Kinds{"reachable", "duplicate-address"}},
        {"02-1A-2B-3C-00-13", Kinds{"not-reachable"}},
        {"02-1A-2B-3C-00-14", Kinds{"waiting-for-address"}},
    };
    EXPECT_EQ(KindsByMac(run.out), expected) << run.out;
    // The reasons name the adapters, the subnets and the other module.
    EXPECT_NE(run.out.find("02-1A-2B-3C-00-01 10.1.0.20 reachable: reachable through fl-a"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("02-1A-2B-3C-00-11 10.2.0.30 reachable: reachable through fl-b"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("the module is in 172.16.5.0/24, this computer's adapters are in "
                           "10.1.0.0/24 (fl-a), 10.2.0.0/24 (fl-b)"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("02-1A-2B-3C-00-01 10.1.0.20 duplicate-address: same IP address "
                           "10.1.0.20 as 02-1A-2B-3C-00-12"),
              std::string::npos)
        << run.out;

    const RunResult json = fl::test::RunWithInput({kVemo, "scan", "--check", "--json"}, "");
    ASSERT_EQ(json.exit_code, 8) << json.error_text;
    EXPECT_NE(json.out.find("\"mac\": \"02-1A-2B-3C-00-14\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"findings\": [{\"kind\": \"waiting-for-address\", \"problem\": true"),
              std::string::npos)
        << json.out;

    // Without --check the same segment lists as before and succeeds.
    const RunResult plain = fl::test::RunWithInput({kVemo, "scan"}, "");
    EXPECT_EQ(plain.exit_code, 0) << plain.error_text;
    EXPECT_EQ(plain.out.find("reachable"), std::string::npos);
}

TEST(FindingsNet, CheckOfAHealthySegmentSucceeds) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    a.StartSim({"--count", "3", "--ip-base", "10.1.0.20", "--gateway", "10.1.0.1"});
    const RunResult run = fl::test::RunWithInput({kVemo, "scan", "--check"}, "");
    EXPECT_EQ(run.exit_code, 0) << run.out << run.error_text;
    EXPECT_EQ(KindsByMac(run.out).size(), 3u) << run.out;
    for (const auto& [mac, kinds] : KindsByMac(run.out)) {
        EXPECT_EQ(kinds, std::set<std::string>{"reachable"}) << mac;
    }
    const RunResult refused = fl::test::RunWithInput({kVemo, "scan", "--check", "--csv"}, "");
    EXPECT_EQ(refused.exit_code, 2);
}

}  // namespace
