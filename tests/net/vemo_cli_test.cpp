// vemo, the command-line program, against simulated modules on veth segments:
// every command, its output formats and exit statuses, and the passwords it
// reads.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "core/module_table.h"
#include "core/strings.h"
#include "packet_capture.h"
#include "process_probes.h"
#include "spoofer.h"
#include "topology.h"
#include "udp_socket.h"
#include "vemo/vemo_version.h"

namespace {

using namespace std::chrono_literals;
using fl::test::JsonValue;
using fl::test::RunResult;
using fl::test::RunWithInput;

// The build passes the program's path in as a macro. Vemo() and the tests that build their own
// argument list start this same binary, so VersionLine can derive the library's folder from it.
const std::string kVemo = FL_VEMO_CLI_PATH;

// What --version names: the library beside the program, as it loads it.
std::string VersionLine() {
    // canonical resolves symbolic links and throws when the folder does not exist. The library's
    // name is appended only afterwards, so libvemo.so.2 itself, often a link to a longer name, is
    // expected as written and not as the file it points to.
    const auto folder = std::filesystem::canonical(std::filesystem::path(kVemo).parent_path());
    // The same version macro stands for the program and for the library, so a program that loads a
    // library with another version text fails the comparison, as does one that loads it from
    // another folder.
    return "vemo " VEMO_VERSION_TEXT " (libvemo.so.2 " VEMO_VERSION_TEXT " loaded from " +
           (folder / "libvemo.so.2").string() + ")\n";
}

// Each test's vemo keeps its change journal in a folder of the test's own,
// never in the user's: what one test sent must not steer another's checks.
class StatePerTest : public ::testing::EmptyTestEventListener {
  public:
    // Runs before each test's body and sets the variable in this test process. The programs the
    // test starts inherit it, which is how the change reaches vemo without an argument. The folder
    // itself is not created here: a test that needs it before vemo has written something makes it,
    // as WritePlan does.
    void OnTestStart(const ::testing::TestInfo& test) override {
        // The common base is made once, at the first test, and kept for the later ones.
        if (base_.empty()) {
            std::string pattern = ::testing::TempDir() + "vemo_state_XXXXXX";
            // mkdtemp replaces the six X in place, which is why it gets the string's own buffer.
            // Going on without a folder would let the tests write into the user's journal, so the
            // whole program ends here instead of one test failing.
            if (mkdtemp(pattern.data()) == nullptr) std::abort();
            base_ = pattern;
        }
        // Only the test's name goes into the path, not its suite's. Test names therefore have to
        // differ between VemoCli and VemoCliPlan too, or two tests would share one journal.
        folder_ = base_ + "/" + test.name();
        setenv("XDG_STATE_HOME", folder_.c_str(), 1);
    }
    // Removal waits for the end of the program, so a test's journal and plan can still be looked
    // at while later tests run. The base is empty when no test was started, for example with a
    // filter that matches nothing.
    void OnTestProgramEnd(const ::testing::UnitTest& /*unit*/) override {
        if (!base_.empty()) std::filesystem::remove_all(base_);
    }
    const std::string& Folder() const { return folder_; }

  private:
    std::string base_;
    std::string folder_;
};
// Initialised before main, so the listener is registered before the first test starts. Append
// hands ownership to GoogleTest, which deletes it. This pointer only borrows it, to let tests ask
// for their folder, and must not be deleted here.
StatePerTest* const kState = [] {
    auto* listener = new StatePerTest;
    ::testing::UnitTest::GetInstance()->listeners().Append(listener);
    return listener;
}();

// A file that can't be opened gives an empty text, not a failure. A test that counts journal lines
// therefore sees a missing journal as zero lines.
std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

unsigned Mode(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    // The mask keeps the permission bits with setuid, setgid and sticky, and drops the file type
    // that st_mode carries as well. When stat fails the zeroed structure gives 0, which differs
    // from the modes the tests expect.
    return status.st_mode & 07777;
}

// The arguments go to the program as they are, with no shell between, so quotes, semicolons and
// spaces need no escaping. Without input vemo finds its standard input already at the end, and a
// command that wants a password reports that instead of waiting.
RunResult Vemo(const std::vector<std::string>& args, const std::string& input = {}) {
    std::vector<std::string> argv{kVemo};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunWithInput(argv, input);
}

// The line ends are dropped, and a closing newline adds no empty line: "a\nb\n" gives two lines
// and an empty text none. A last piece without a newline counts as a line, which the test with the
// torn journal entry relies on.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Splits at any run of spaces, so the padding of the table does not matter. A value that holds a
// space itself falls into several words, so the position of a word tells its column only in rows
// without such a value.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Segment a: two modules; b: one in another subnet with password and seed;
// c: one that reports no IP address.
struct ThreeSegments {
    // The members are initialised in the order they are declared below, so the segments come up as
    // a, b, c. The modules' MACs end in 01 and 02 on a, in 40 on b and in 30 on c.
    explicit ThreeSegments(fl::test::Topology& topo)
        : a(topo.AddSegment("a", "10.1.0")),
          b(topo.AddSegment("b", "10.2.0")),
          c(topo.AddSegment("c", "10.3.0")) {
        a.StartSim({"--count", "2", "--ip-base", "10.1.0.20", "--gateway", "10.1.0.1"});
        // The start number is decimal while a MAC is written in hexadecimal: 64 is 0x40, hence
        // 02-1A-2B-3C-00-40. The type holds a comma, a space and quotes, so each output format has
        // something to escape.
        b.StartSim({"--mac-start", "64", "--ip-base", "192.168.7.5", "--password", "pw", "--seed",
                    "Xy12ab", "--type", "SIM, \"quoted\""});
        // 48 is 0x30, hence 02-1A-2B-3C-00-30. Although a base address is given, this module
        // reports no address, and the lists show N/A or null for it.
        c.StartSim({"--mac-start", "48", "--no-ip", "--ip-base", "10.3.0.9"});
    }
    // References to segments obtained from the topology passed in, so that topology has to outlive
    // this object.
    fl::test::Segment& a;
    fl::test::Segment& b;
    fl::test::Segment& c;
};

// Four modules on three adapters, two of them with values that don't fit their segment: one
// address from a foreign subnet and one missing. Being listed thus depends on the answer arriving,
// not on the address in it.
TEST(VemoCli, ScanTableListsEveryModuleByIp) {
    FL_TOPOLOGY_OR_SKIP(topo);
    ThreeSegments net(*topo);
    const RunResult run = Vemo({"scan"});
    ASSERT_EQ(run.exit_code, 0) << run.error_text;
    const auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 5u) << run.out;
    EXPECT_EQ(Words(lines[0]),
              (std::vector<std::string>{"IP", "SN", "GW", "DHCP", "Version", "Type", "MAC"}));
    // "N/A" sorts before every address; the module in another subnet is listed too.
    EXPECT_EQ(Words(lines[1]),
              (std::vector<std::string>{"N/A", "255.255.255.0", "192.168.0.1", "Off", "2.05.3",
                                        "SIM-IO", "02-1A-2B-3C-00-30"}));
    EXPECT_EQ(Words(lines[2]),
              (std::vector<std::string>{"10.1.0.20", "255.255.255.0", "10.1.0.1", "Off", "2.05.3",
                                        "SIM-IO", "02-1A-2B-3C-00-01"}));
    EXPECT_EQ(Words(lines[3]).front(), "10.1.0.21");
    // The type of this module holds a space and spreads over two words, so only the first and the
    // last column can be picked by position.
    EXPECT_EQ(Words(lines[4]).front(), "192.168.7.5");
    EXPECT_EQ(Words(lines[4]).back(), "02-1A-2B-3C-00-40");
    // Columns line up: every row's MAC starts where the heading's does.
    const std::size_t macColumn = lines[0].find("MAC");
    // The MAC is the only column with this text, so the first match is its start. A row that lacks
    // it gives npos and fails as well. The quoted type is wider than the others and would push the
    // MAC aside if widths were taken from the heading alone.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].find("02-1A"), macColumn) << lines[i];
    }
}

TEST(VemoCli, ScanJsonAndCsvCarryEveryField) {
    FL_TOPOLOGY_OR_SKIP(topo);
    ThreeSegments net(*topo);
    const RunResult json = Vemo({"scan", "--json"});
    ASSERT_EQ(json.exit_code, 0) << json.error_text;
    const auto objects = Lines(json.out);
    ASSERT_EQ(objects.size(), 6u) << json.out;  // "[", four objects, "]"
    EXPECT_EQ(objects[0], "[");
    // What a module does not have is written as null without quotes, here the address and the
    // seed, so it can't be taken for a text. Every object but the last ends in a comma.
    EXPECT_EQ(objects[1],
              "  {\"mac\": \"02-1A-2B-3C-00-30\", \"ip\": null, \"sn\": \"255.255.255.0\", "
              "\"gw\": \"192.168.0.1\", \"dhcp\": false, \"version\": \"2.05.3\", \"type\": "
              "\"SIM-IO\", \"hostname\": \"module-1\", \"dns1\": \"192.168.0.1\", \"dns2\": "
              "\"0.0.0.0\", \"password_set\": false, \"protocol\": \"1.2\", \"seed\": null},");
    // The quotes inside the type are escaped with a backslash, and no comma follows the last
    // object, without which the array would not be valid JSON.
    EXPECT_EQ(objects[4],
              "  {\"mac\": \"02-1A-2B-3C-00-40\", \"ip\": \"192.168.7.5\", \"sn\": "
              "\"255.255.255.0\", \"gw\": \"192.168.0.1\", \"dhcp\": false, \"version\": "
              "\"2.05.3\", \"type\": \"SIM, \\\"quoted\\\"\", \"hostname\": \"module-1\", "
              "\"dns1\": \"192.168.0.1\", \"dns2\": \"0.0.0.0\", \"password_set\": true, "
              "\"protocol\": \"1.2\", \"seed\": \"Xy12ab\"}");
    EXPECT_EQ(objects[5], "]");

    const RunResult csv = Vemo({"scan", "--csv"});
    ASSERT_EQ(csv.exit_code, 0) << csv.error_text;
    const auto rows = Lines(csv.out);
    ASSERT_EQ(rows.size(), 5u) << csv.out;
    EXPECT_EQ(rows[0],
              "mac,ip,sn,gw,dhcp,version,type,hostname,dns1,dns2,password_set,protocol,seed");
    EXPECT_EQ(rows[2],
              "02-1A-2B-3C-00-01,10.1.0.20,255.255.255.0,10.1.0.1,false,2.05.3,SIM-IO,module-1,"
              "192.168.0.1,0.0.0.0,false,1.2,");
    // CSV has its own quoting: the field stands in quotes because of its comma, and each quote
    // inside it is doubled. SIM, "quoted" thus becomes "SIM, ""quoted""".
    EXPECT_EQ(rows[4],
              "02-1A-2B-3C-00-40,192.168.7.5,255.255.255.0,192.168.0.1,false,2.05.3,"
              "\"SIM, \"\"quoted\"\"\",module-1,192.168.0.1,0.0.0.0,true,1.2,Xy12ab");
}

TEST(VemoCli, ScanAdapterChoiceByNameOrAddress) {
    FL_TOPOLOGY_OR_SKIP(topo);
    ThreeSegments net(*topo);
    const RunResult byName = Vemo({"scan", "--csv", "--adapter", net.a.host_interface()});
    ASSERT_EQ(byName.exit_code, 0) << byName.error_text;
    const auto rows = Lines(byName.out);
    ASSERT_EQ(rows.size(), 3u) << byName.out;
    // A MAC takes 17 characters, six pairs of digits and five hyphens, and is the first field of
    // each row.
    EXPECT_EQ(rows[1].substr(0, 17), "02-1A-2B-3C-00-01");
    EXPECT_EQ(rows[2].substr(0, 17), "02-1A-2B-3C-00-02");

    // The option may be repeated, and a name and an address may be mixed. The result is ordered by
    // address and not by the order of the options: c's module without an address comes before b's.
    const RunResult two = Vemo(
        {"scan", "--csv", "--adapter", net.b.host_address(), "--adapter", net.c.host_interface()});
    ASSERT_EQ(two.exit_code, 0) << two.error_text;
    const auto both = Lines(two.out);
    ASSERT_EQ(both.size(), 3u) << two.out;
    EXPECT_EQ(both[1].substr(0, 17), "02-1A-2B-3C-00-30");
    EXPECT_EQ(both[2].substr(0, 17), "02-1A-2B-3C-00-40");
}

TEST(VemoCli, ScanExitStatusesAndUsageErrors) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& e = topo->AddSegment("e", "10.9.0");  // an adapter, nobody behind it
    const RunResult none = Vemo({"scan", "--timeout", "300"});
    EXPECT_EQ(none.exit_code, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_NE(none.error_text.find("no module answered within 300 ms"), std::string::npos)
        << none.error_text;
    // The same option with an equals sign. A JSON reader gets a valid empty array on one line even
    // though the exit status says that nothing answered.
    const RunResult emptyJson = Vemo({"scan", "--json", "--timeout=200"});
    EXPECT_EQ(emptyJson.exit_code, 1);
    EXPECT_EQ(emptyJson.out, "[]\n");

    {
        // Another program holds the port on the only adapter.
        const fl::test::UdpSocket holder(3250, e.host_interface());
        // The only adapter is taken, so no scan can take place at all: status 2, as for wrong
        // usage. An empty scan gives 1, and a scan on some of the adapters 7. The block around
        // this ends the other socket's life before the cases below run.
        const RunResult busy = Vemo({"scan", "--timeout", "200"});
        EXPECT_EQ(busy.exit_code, 2);
        EXPECT_NE(busy.error_text.find("can't use adapter " + e.host_interface() +
                                       " (10.9.0.1): UDP port 3250 is in use on 10.9.0.1"),
                  std::string::npos)
            << busy.error_text;
        EXPECT_NE(busy.error_text.find("no endpoint could be opened"), std::string::npos)
            << busy.error_text;
    }

    struct Case {
        std::vector<std::string> args;
        std::string named;  // what the message must name
    };
    // The refused numbers lie just outside what is allowed: 0 and 65537 for --expect, 0 and 600001
    // for --settle. "-5" is taken as the value of --settle and not as another option, and a value
    // joined with "=" is quoted in the message just like a separate one.
    const Case cases[] = {
        {{"scan", "--timeout", "0"}, "--timeout '0'"},
        {{"scan", "--timeout", "soon"}, "--timeout 'soon'"},
        {{"scan", "--timeout"}, "'--timeout' needs a value"},
        {{"scan", "--json", "--csv"}, "--json and --csv"},
        {{"scan", "--expect", "0"}, "--expect '0'"},
        {{"scan", "--expect", "65537"}, "--expect '65537'"},
        {{"scan", "--expect", "all"}, "--expect 'all'"},
        {{"scan", "--expect"}, "'--expect' needs a value"},
        {{"scan", "--settle", "0"}, "--settle '0'"},
        {{"scan", "--settle=600001"}, "--settle '600001'"},
        {{"scan", "--settle", "-5"}, "--settle '-5'"},
        {{"wink", "02-1A-2B-3C-00-01", "--settle", "50"}, "'--settle'"},
        {{"configure", "02-1A-2B-3C-00-01", "--expect", "0"}, "--expect '0'"},
        {{"configure", "--plan", "/nonexistent", "--settle", "x"}, "--settle 'x'"},
        {{"scan", "--fast"}, "'--fast'"},
        {{"scan", "-j"}, "'-j'"},
        {{"scan", "extra"}, "'extra'"},
        {{"scan", "--adapter", "eth9"}, "'eth9'"},
        {{"dhcp", "--adapter", "lo"}, "a loopback adapter is never used"},
        {{"configure", "02-1A-2B-3C-00-0G"}, "'02-1A-2B-3C-00-0G'"},
        {{"configure", "02-1A-2B-3C-00-01", "--ip", "10.1.0.300"}, "--ip '10.1.0.300'"},
        {{"configure", "02-1A-2B-3C-00-01", "--dhcp", "yes"}, "'yes'"},
        {{"configure", "02-1A-2B-3C-00-01", "--password", "x"}, "'--password'"},
        {{"configure"}, "MAC address"},
        {{"wink", "02:1A:2B"}, "'02:1A:2B'"},
        {{"dhcp", "now"}, "'now'"},
        {{"frob"}, "'frob'"},
    };
    for (const Case& c : cases) {
        // Each wrong call has to end with status 2, quote the very text that was wrong and leave
        // standard output empty, so a script that reads the output never takes an error message
        // for data.
        const RunResult run = Vemo(c.args);
        EXPECT_EQ(run.exit_code, 2) << c.args[0] << " " << c.named;
        EXPECT_NE(run.error_text.find(c.named), std::string::npos) << run.error_text;
        EXPECT_EQ(run.out, "");
    }
}

// Whether this namespace has a UDP socket on port 3250 (the program's endpoint).
bool ModulePortBound() {
    // This list holds the IPv4 sockets of the network namespace of the process that reads it, so
    // sockets in a segment's own namespace do not show up here.
    std::ifstream udp("/proc/net/udp");
    for (std::string line; std::getline(udp, line);) {
        // The kernel writes ports as four hexadecimal digits: 3250 is 0CB2, as 12 * 256 + 11 * 16
        // + 2. The colon before and the space behind tie the match to a whole port field, so the
        // same digits inside an address don't count.
        if (line.find(":0CB2 ") != std::string::npos) return true;
    }
    return false;
}

// Once vemo's scan went out (sim saw one more than scans), stops vemo while
// count answers arrive from segment, so they wait in its receive buffer or are
// dropped, and lets it go on once the kernel has placed each. False when no
// scan was seen or vemo did not stop.
bool StallWhileAnswersArrive(pid_t vemo, const fl::test::Segment& segment,
                             const fl::test::SimProcess& sim, std::size_t scans, int count) {
    // Waits for two things, at most 5 s: that the port is bound here and that the simulator has
    // reported a scan beyond those counted before the start. The bound port alone would not show
    // that the scan had been sent.
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < end &&
           (!ModulePortBound() || sim.Events("scan").size() == scans)) {
        std::this_thread::sleep_for(5ms);
    }
    // The loop also ends at its time limit. The count tells the two ends apart: unchanged, no scan
    // arrived and stalling would test nothing.
    if (sim.Events("scan").size() == scans) return false;
    std::this_thread::sleep_for(100ms);  // the simulated module's answer has been read
    ::kill(vemo, SIGSTOP);
    // A thread that ran on would read answers meant to wait.
    const auto stop_limit = std::chrono::steady_clock::now() + 5s;
    // kill returns before the stop has taken hold in each thread, so the state is polled. Reaching
    // the limit also leaves the loop, and for that reason the state is asked once more below.
    while (!fl::test::AllThreadsStopped(vemo) && std::chrono::steady_clock::now() < stop_limit) {
        std::this_thread::sleep_for(1ms);
    }
    if (!fl::test::AllThreadsStopped(vemo)) {
        ::kill(vemo, SIGCONT);
        // The caller still waits for vemo to end, so it is let go on first; left stopped, it would
        // sit there until the run's own time limit.
        return false;
    }
    // Sent from inside the segment's namespace, so the datagrams cross the veth pair as a real
    // module's would. Port 0 lets the kernel choose the sender's port.
    segment.RunInside([&] {
        const fl::test::UdpSocket modules(0);
        // The last two bytes of the MAC count up, from 00-00 to 00-C7 for 200 answers, so each
        // stands for a different module. The prefix ends in 3D where the simulator's ends in 3C,
        // so none of them is taken for the simulated module.
        for (int i = 0; i < count; ++i) {
            char answer[160];
            std::snprintf(answer, sizeof answer,
                          "Module Scan; mac = 02-1A-2B-3D-%02X-%02X; ip = 10.1.0.30;", i / 256,
                          i % 256);
            modules.SendTo(std::string_view(answer, std::strlen(answer) + 1),
                           segment.host_address(), 3250);
        }
    });
    // The kernel may queue or drop the last of them after the sends return: go on
    // once this namespace's drop count has held still for a while.
    std::uint64_t drops = fl::test::UdpReceiveBufferErrors();
    // Ten readings in a row without a change, about 50 ms, count as quiet, and any change starts
    // the count again. The limit of 1000 tries, about 5 s, ends the wait if the count never rests.
    for (int still = 0, tries = 0; still < 10 && tries < 1000; ++tries) {
        std::this_thread::sleep_for(5ms);
        const std::uint64_t now = fl::test::UdpReceiveBufferErrors();
        still = now == drops ? still + 1 : 0;
        drops = now;
    }
    ::kill(vemo, SIGCONT);
    // True means that the answers were sent while vemo stood still, not that any was dropped: that
    // depends on the buffer and is for the caller to check.
    return true;
}

// While vemo scans it stops reading for a moment and 200 answers arrive: a
// receive buffer cut to a stock machine's cap drops most of them, a large one
// holds them all.
TEST(VemoCli, ScanSaysWhenTheKernelDroppedAnswersAndExitsWithItsOwnStatus) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::SimProcess& sim = a.StartSim({"--count", "1", "--ip-base", "10.1.0.20"});
    constexpr int kFlood = 200;
    // Options already set for a sanitizer are kept and added to below. Replacing the variable
    // would drop them for the capped runs only, and the cases would no longer run under the same
    // conditions.
    const std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    const struct {
        const char* why;
        const char* cap;  // nullptr: no cap, and CAP_NET_ADMIN forces the buffer
        std::vector<std::string> args;
        int exit_code;
        // Whether datagrams are expected to be lost. The scan then ends with 7, as its list may be
        // incomplete, while wink keeps its own 3 for a module not found and only adds the notice.
        bool drops;
    } cases[] = {
        {"scan capped at 4096 bytes, without CAP_NET_ADMIN", "4096", {"scan"}, 7, true},
        {"scan forced past the cap", nullptr, {"scan"}, 0, false},
        // The module looked for is absent: the drops may have been its answer.
        {"wink capped", "4096", {"wink", "02-1A-2B-3C-00-99"}, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // env sets the variables for vemo alone and then replaces itself with it in the same
        // process. The process id handed to the callback is therefore vemo's own, and the test's
        // environment stays as it was.
        std::vector<std::string> argv = {"/usr/bin/env"};
        if (c.cap != nullptr) {
            argv.push_back("LD_PRELOAD=" FL_RCVBUF_CAP_SHIM_PATH);
            argv.push_back(std::string("FL_TEST_RCVBUF_CAP=") + c.cap);
            // A sanitizer runtime would refuse to come after the shim.
            argv.push_back("ASAN_OPTIONS=" + asan + (asan.empty() ? "" : ":") +
                           "verify_asan_link_order=0");
        }
        argv.push_back(kVemo);
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        argv.insert(argv.end(), {"--timeout", "1500"});
        // One simulator serves the three cases and its reports add up, so the count is taken anew
        // before each start.
        const std::size_t scans = sim.Events("scan").size();
        bool flooded = false;
        // Nothing but vemo receives in this namespace: its drops are all vemo's.
        const std::uint64_t drops_before = fl::test::UdpReceiveBufferErrors();
        // The callback runs while vemo does, which is the only time it can be stopped in the
        // middle of its scan. What it found out is kept in flooded and checked after the run.
        const RunResult run = RunWithInput(argv, "", 30s, [&](pid_t vemo) {
            flooded = StallWhileAnswersArrive(vemo, a, sim, scans, kFlood);
        });
        const std::uint64_t drops = fl::test::UdpReceiveBufferErrors() - drops_before;
        // Comes before the other checks, since without the stall the number of lost datagrams
        // would say nothing about the buffer.
        ASSERT_TRUE(flooded) << "vemo's scan was not seen, or vemo did not stop";
        EXPECT_EQ(drops > 0, c.drops) << drops << " dropped\n" << run.error_text;
        EXPECT_EQ(run.exit_code, c.exit_code) << run.error_text;
        const std::regex dropped("the kernel dropped ([0-9]+) UDP datagrams");
        std::smatch match;
        // The search fills match only when it succeeds, so the number is read only inside the
        // branch below.
        const bool said = std::regex_search(run.error_text, match, dropped);
        EXPECT_EQ(said, c.drops) << run.error_text;
        if (said) {
            // The buffer held a few of them: the rest, and no more, were dropped,
            // as many as the kernel counted.
            const int count = std::stoi(match[1]);
            EXPECT_EQ(static_cast<std::uint64_t>(count), drops) << run.error_text;
            // With 200 answers sent, more than 100 and at most 200 have to be lost. The lower
            // limit shows that the small buffer was really in force, the upper one that nothing
            // but the flood was counted.
            EXPECT_GT(count, kFlood / 2) << run.error_text;
            EXPECT_LE(count, kFlood) << run.error_text;
        }
        const bool warned =
            run.error_text.find("sudo sysctl -w net.core.rmem_max=4194304") != std::string::npos;
        EXPECT_EQ(warned, c.drops) << run.error_text;
        // Linux doubles the size asked for with SO_RCVBUF to have room for its own bookkeeping and
        // reports the doubled value, so the cap of 4096 shows as 8192.
        EXPECT_EQ(run.error_text.find("The system grants a receive buffer of 8192 bytes") !=
                      std::string::npos,
                  c.cap != nullptr)
            << run.error_text;
        // What got through is listed all the same, the module of the segment first.
        if (c.args[0] == "scan") {
            EXPECT_NE(run.out.find("02-1A-2B-3C-00-01"), std::string::npos) << run.out;
        }
    }
}

// An adapter whose port is taken (as another instance of vemo or the tool
// takes it) is named with the reason; the modules behind the others are listed.
TEST(VemoCli, ScanNamesTheAdaptersItCantUseAndListsTheModulesBehindTheOthers) {
    FL_TOPOLOGY_OR_SKIP(topo);
    ThreeSegments net(*topo);
    // Parallel to macsBehind below: the same index means the same segment, so the two must be kept
    // in the same order. b is the module ending in 40 and c the one ending in 30.
    fl::test::Segment* segments[] = {&net.a, &net.b, &net.c};
    const std::vector<std::string> macsBehind[] = {
        {"02-1A-2B-3C-00-01", "02-1A-2B-3C-00-02"}, {"02-1A-2B-3C-00-40"}, {"02-1A-2B-3C-00-30"}};
    for (std::size_t held = 0; held < 3; ++held) {
        const fl::test::Segment& busy = *segments[held];
        SCOPED_TRACE(busy.host_interface());
        // Lives for one pass of the loop, so exactly one adapter is taken at a time and the port
        // is free again before the next pass.
        const fl::test::UdpSocket holder(3250, busy.host_interface());
        const RunResult run = Vemo({"scan", "--csv"});
        EXPECT_EQ(run.exit_code, 7) << run.error_text;
        std::vector<std::string> listed;
        for (const std::string& row : Lines(run.out)) listed.push_back(row.substr(0, 17));
        // The heading goes through the same cut as the rows. Its first 17 characters happen to end
        // after "dhcp", so it can be compared without a case of its own.
        std::vector<std::string> expected{"mac,ip,sn,gw,dhcp"};  // the heading, cut
        for (std::size_t other = 0; other < 3; ++other) {
            if (other == held) continue;
            expected.insert(expected.end(), macsBehind[other].begin(), macsBehind[other].end());
        }
        // Without even the heading the sort below would start past the end.
        ASSERT_FALSE(listed.empty()) << run.error_text;
        // vemo lists by address while the expected MACs were gathered segment by segment, so both
        // are sorted before they are compared. The sort starts at the second element, which keeps
        // the heading in front.
        std::sort(listed.begin() + 1, listed.end());
        std::sort(expected.begin() + 1, expected.end());
        EXPECT_EQ(listed, expected) << run.out;
        EXPECT_NE(run.error_text.find("can't use adapter " + busy.host_interface() + " (" +
                                      busy.host_address() + "): UDP port 3250 is in use on " +
                                      busy.host_address()),
                  std::string::npos)
            << run.error_text;
        EXPECT_NE(run.error_text.find("another instance"), std::string::npos) << run.error_text;
        EXPECT_NE(run.error_text.find("the list may be incomplete"), std::string::npos)
            << run.error_text;
        // Only the adapter that failed is named.
        for (const fl::test::Segment* other : segments) {
            if (other == &busy) continue;
            EXPECT_EQ(run.error_text.find(other->host_interface()), std::string::npos)
                << run.error_text;
        }
    }
    // All free again: every module, and nothing said.
    const RunResult run = Vemo({"scan", "--csv"});
    EXPECT_EQ(run.exit_code, 0) << run.error_text;
    EXPECT_EQ(Lines(run.out).size(), 5u) << run.out;
    // Nothing at all on standard error, so a complete scan is told from an incomplete one by the
    // absence of any notice as well as by the status.
    EXPECT_EQ(run.error_text, "");

    // Only an adapter without modules left: an empty list, which may be incomplete.
    fl::test::Segment& empty = topo->AddSegment("e", "10.9.0");
    const fl::test::UdpSocket holdA(3250, net.a.host_interface());
    const fl::test::UdpSocket holdB(3250, net.b.host_interface());
    const fl::test::UdpSocket holdC(3250, net.c.host_interface());
    // Three adapters are taken, and the free one has nobody behind it. The result is the heading
    // alone and status 7 rather than the 1 of an empty network, because modules may well be there
    // behind the adapters that could not be used.
    const RunResult none = Vemo({"scan", "--csv", "--timeout", "300"});
    EXPECT_EQ(none.exit_code, 7) << none.error_text;
    EXPECT_EQ(Lines(none.out).size(), 1u) << none.out;
    EXPECT_NE(none.error_text.find("the list may be incomplete"), std::string::npos)
        << none.error_text;
    EXPECT_EQ(none.error_text.find(empty.host_interface()), std::string::npos) << none.error_text;
}

// More modules than the list holds: the first ones up to the limit are
// listed, each once, and the user learns that the list was cut.
TEST(VemoCli, ScanListsAtMostTheLimitAndSaysTheListWasCut) {
    FL_TOPOLOGY_OR_SKIP(topo);
    // Each segment alone has as many modules as the list can hold. The two prefixes differ in
    // their third byte, so no MAC occurs in both and the list has to be cut by its limit, not by
    // removing duplicates.
    fl::test::Segment& full = topo->AddSegment("a", "10.1.0");
    fl::test::Segment& more = topo->AddSegment("b", "10.2.0");
    // The answers spread over seconds, so the receive buffer takes them all.
    full.StartSim({"--count", std::to_string(fl::kMaxListedModules), "--mac-prefix", "02-1A-2B",
                   "--ip-base", "10.100.0.1", "--jitter-ms", "5000"});
    // As many again, so that the list fills even when the kernel drops many answers.
    more.StartSim({"--count", std::to_string(fl::kMaxListedModules), "--mac-prefix", "02-1A-2C",
                   "--ip-base", "10.200.0.1", "--jitter-ms", "5000"});
    // Listing 65,536 rows takes seconds past the scan, many more under a
    // sanitizer on a busy machine: wait well beyond the usual limit.
    const RunResult run = RunWithInput({kVemo, "scan", "--csv", "--timeout", "8000"}, "", 180s);
    EXPECT_EQ(run.exit_code, 7) << run.error_text;
    const std::vector<std::string> rows = Lines(run.out);
    ASSERT_FALSE(rows.empty());
    std::set<std::string> macs;
    // Starts behind the heading. The set keeps each MAC once, so equal numbers of rows and of
    // distinct MACs, both at the limit, show that no module is listed twice. The check above for
    // an empty output keeps the subtraction below from wrapping round.
    for (std::size_t i = 1; i < rows.size(); ++i) macs.insert(rows[i].substr(0, 17));
    EXPECT_EQ(rows.size() - 1, fl::kMaxListedModules);
    EXPECT_EQ(macs.size(), fl::kMaxListedModules);
    EXPECT_NE(run.error_text.find(fl::text::kModuleListCut.english), std::string::npos)
        << run.error_text;
    EXPECT_NE(run.error_text.find("the list may be incomplete"), std::string::npos)
        << run.error_text;
}

TEST(VemoCli, HelpAndVersionOnEveryCommand) {
    for (const std::string command : {"scan", "configure", "wink", "dhcp"}) {
        const RunResult help = Vemo({command, "--help"});
        EXPECT_EQ(help.exit_code, 0);
        // rfind with start 0 can match at the very beginning only, so this asks whether the text
        // begins with the usage line of this command and not just mentions it.
        EXPECT_EQ(help.out.rfind("Usage: vemo " + command, 0), 0u) << help.out;
        const RunResult version = Vemo({command, "--version"});
        EXPECT_EQ(version.exit_code, 0);
        EXPECT_EQ(version.out, VersionLine());
    }
    const RunResult help = Vemo({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    for (const char* status :
         {"3 the module", "4 invalid password", "5 invalid configuration", "6 no answer"}) {
        EXPECT_NE(help.out.find(status), std::string::npos) << status;
    }
    EXPECT_EQ(Vemo({"--version"}).out, VersionLine());
    // No command at all is wrong usage, unlike an explicit request for help, which ends with 0.
    EXPECT_EQ(Vemo({}).exit_code, 2);
}

TEST(VemoCli, VersionSaysWhenNoLibraryIsFound) {
    // A program without the library beside it also looks in the folder it would be installed to.
    // With a library there, "not found" can't come about, and the test is skipped instead of
    // failing.
    if (std::filesystem::exists(FL_INSTALL_FULL_LIBDIR "/libvemo.so.2")) {
        GTEST_SKIP() << "a libvemo.so.2 is installed in " FL_INSTALL_FULL_LIBDIR;
    }
    std::string folder = ::testing::TempDir() + "vemo_version_XXXXXX";
    // The program is copied alone into a fresh folder, so the library that the build puts beside
    // it is out of its reach.
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string alone = folder + "/bin/vemo";
    std::filesystem::create_directories(folder + "/bin");
    std::filesystem::copy_file(kVemo, alone);
    const RunResult run = RunWithInput({alone, "--version"}, {});
    // Removed before the checks, so the folder is gone also when one of them fails.
    std::filesystem::remove_all(folder);
    EXPECT_EQ(run.exit_code, 0);
    // The missing library is part of the answer and not an error: --version still ends with 0,
    // which makes it usable for finding out why other commands fail.
    EXPECT_EQ(run.out, "vemo " VEMO_VERSION_TEXT " (libvemo.so.2 not found)\n");
}

TEST(VemoCli, ConfigureWithoutSeedChangesWhatIsGivenAndKeepsTheRest) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::SimProcess& sim = a.StartSim({"--count", "2", "--ip-base", "10.1.0.20", "--gateway",
                                            "10.1.0.1", "--password", "secret"});
    const std::string mac = "02-1A-2B-3C-00-02";
    // Remembers how much the simulator has written so far. Events asked for with this mark come
    // from later lines only, so an earlier report can't pass for the answer to this request.
    const std::size_t mark = sim.LineCount();
    // The MAC is typed in lower case with colons, yet the reply and the simulator name it in
    // capitals with hyphens, so both spellings have to lead to the same module. The password goes
    // in through standard input because there is no option for it.
    const RunResult run = Vemo({"configure", "02:1a:2b:3c:00:02", "--ip", "10.1.0.99", "--hostname",
                                "line-3_A", "--dhcp", "on", "--dns2", "10.1.0.53"},
                               "secret\n");
    ASSERT_EQ(run.exit_code, 0) << run.error_text;
    EXPECT_EQ(run.out, "Reconfigured: " + mac + "\n");
    // vemo may have ended before the simulator's line has reached the test, so the event is waited
    // for. The state is read only after that, when it holds the new values.
    const auto event = sim.WaitForEvent("configure", mac, 2s, mark);
    ASSERT_TRUE(event);
    EXPECT_EQ(JsonValue(*event, "outcome"), "reconfigured");
    const auto state = sim.State(mac);
    ASSERT_TRUE(state);
    EXPECT_EQ(JsonValue(*state, "ip"), "10.1.0.99");
    EXPECT_EQ(JsonValue(*state, "hn"), "line-3_A");
    EXPECT_EQ(JsonValue(*state, "dhcp"), "true");
    EXPECT_EQ(JsonValue(*state, "dns2"), "10.1.0.53");
    EXPECT_EQ(JsonValue(*state, "sn"), "255.255.255.0");  // as the module reported it
    EXPECT_EQ(JsonValue(*state, "gw"), "10.1.0.1");
    // A request without a new password must leave the module's password in place and not clear it.
    EXPECT_EQ(JsonValue(*state, "password_set"), "true");
    // The other module was not touched.
    EXPECT_TRUE(sim.Events("configure", "02-1A-2B-3C-00-01").empty());
}

TEST(VemoCli, ConfigureWithSeedSetsANewPasswordThatAloneWorksAfterwards) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::SimProcess& sim = a.StartSim({"--ip-base", "10.1.0.20", "--gateway", "10.1.0.1",
                                            "--password", "old", "--seed", "Q7seed"});
    const std::string mac = "02-1A-2B-3C-00-01";
    // What reaches the module's side of the segment.
    std::unique_ptr<fl::test::PacketCapture> wire;
    // A Linux socket stays in the network namespace it was opened in. The capture is therefore
    // created inside the segment, yet held by a pointer outside, so it can go on listening and be
    // read after this call has returned.
    a.RunInside([&] { wire = std::make_unique<fl::test::PacketCapture>("eth0"); });
    // The first line is the present password, the second the new one. The new one holds a
    // semicolon, which is accepted because this module has a seed and gets a hash. Without a seed
    // the password would travel as text and the semicolon would end it early.
    const RunResult change = Vemo({"configure", mac, "--new-password"}, "old\nfresh;1\n");
    ASSERT_EQ(change.exit_code, 0) << change.error_text;
    EXPECT_EQ(change.out, "Reconfigured: " + mac + "\n");
    // On the wire only the proof and the salted hash: neither password itself.
    std::size_t requests = 0;
    for (const fl::test::CapturedDatagram& datagram : wire->Take()) {
        EXPECT_EQ(datagram.payload.find("old"), std::string::npos) << datagram.payload;
        EXPECT_EQ(datagram.payload.find("fresh"), std::string::npos) << datagram.payload;
        // Each captured datagram is searched for the passwords, the scan's included, but only the
        // requests are checked for their form and counted.
        if (datagram.payload.rfind("Configure: ", 0) != 0) continue;
        ++requests;
        // The proof is 32 hexadecimal digits. The new password appears as two letters or digits
        // followed by 32 hexadecimal digits, and the IP field comes directly behind, so nothing
        // else can hide between them.
        EXPECT_TRUE(std::regex_search(
            datagram.payload,
            std::regex("^Configure: " + mac +
                       ";Password: [0-9a-f]{32};New Password = [a-zA-Z0-9]{2}[0-9a-f]{32};IP = ")))
            << datagram.payload;
    }
    // Guards the loop above: with no request captured its checks would have passed without looking
    // at anything.
    EXPECT_EQ(requests, 1u);

    // The old password has to be refused by the module itself, which shows that the change took
    // effect there and not only in vemo's report.
    const RunResult oldOne = Vemo({"configure", mac, "--hostname", "x1"}, "old\n");
    EXPECT_EQ(oldOne.exit_code, 4);
    EXPECT_NE(oldOne.error_text.find(fl::text::kInvalidPassword.english), std::string::npos)
        << oldOne.error_text;
    const std::size_t mark = sim.LineCount();
    const RunResult newOne = Vemo({"configure", mac, "--hostname", "x2"}, "fresh;1\n");
    EXPECT_EQ(newOne.exit_code, 0) << newOne.error_text;
    // The module's reply can reach vemo before the test has read the simulator's report.
    ASSERT_TRUE(sim.WaitForEvent("configure", mac, 2s, mark));
    const auto state = sim.State(mac);
    ASSERT_TRUE(state);
    EXPECT_EQ(JsonValue(*state, "hn"), "x2");
}

// Answers scans as a module 02-1A-2B-3C-7E-01 would, and nothing else.
class MuteModule {
  public:
    static constexpr std::string_view kAnswer{
        "protocol version = 1.2;fb type = MUTE;module version = 1.00.0;mac = "
        "02-1a-2b-3c-7e-01;ip = 10.1.0.50;sn = 255.255.255.0;gw = 10.1.0.1;dhcp = "
        "off;pswd = off;hn = mute;\0",
        142};

    // answer: the datagram it sends, its closing zero byte included.
    explicit MuteModule(fl::test::Segment& segment, std::string answer = std::string(kAnswer)) {
        // The thread keeps a reference to the segment, which therefore has to outlive this object.
        // The answer is moved into the thread, so the caller's string may go at once.
        worker_ = std::thread([this, &segment, answer = std::move(answer)] {
            segment.RunInside([this, &answer] {
                const fl::test::UdpSocket socket(3250, fl::test::Segment::kInterface);
                // Set only after the socket is bound. The constructor waits for it, so a scan
                // started right after construction finds somebody listening.
                ready_.store(true);
                while (!stop_.load()) {
                    // Each call returns after a short while even when nothing came, so the loop
                    // looks at stop_ regularly. With an endless receive the destructor would never
                    // get past its join.
                    for (const std::string& request : socket.Receive(20ms, 100ms)) {
                        if (request.rfind("MODULE SCAN", 0) == 0) socket.SendBroadcast(answer);
                    }
                }
            });
        });
        while (!ready_.load()) std::this_thread::sleep_for(5ms);
    }
    ~MuteModule() {
        // The flag first, then the join: the thread uses the members and the segment until it has
        // ended. Destroying a thread that can still be joined would end the whole program.
        stop_.store(true);
        worker_.join();
    }

  private:
    std::atomic<bool> ready_{false};
    std::atomic<bool> stop_{false};
    std::thread worker_;
};

TEST(VemoCli, ConfigureFailuresHaveTheirOwnStatusAndMessage) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::Segment& m = topo->AddSegment("m", "10.5.0");
    fl::test::SimProcess& sim = a.StartSim(
        {"--count", "2", "--ip-base", "10.1.0.20", "--gateway", "10.1.0.1", "--password", "pw"});
    MuteModule mute(m);
    const std::string mac = "02-1A-2B-3C-00-01";
    // One failing call: the arguments behind "configure", what is typed, and what must come back.
    // The MAC is part of the arguments, so a case can address an absent module or the mute one.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string message;
        bool sent;  // whether the module saw a request
    };
    // The statuses tell who said no: 2 the input itself, 3 nobody answered the scan, 4 and 5 the
    // module, 6 silence after the request, 9 a check before sending. The same foreign gateway
    // gives 9 when vemo checks it and 5 when --force lets it through to the module. 128 characters
    // is one more than a password may have.
    const Case cases[] = {
        {"absent module", {"02-1A-2B-3C-00-09"}, "pw\n", 3, "did not answer the scan", false},
        {"wrong password", {mac}, "nope\n", 4, fl::text::kInvalidPassword.english, true},
        // The module's own refusal, once the check before sending was overridden.
        {"gateway outside the subnet, forced",
         {mac, "--gateway", "172.16.0.1", "--force"},
         "pw\n",
         5,
         fl::text::kInvalidConfiguration.english,
         true},
        {"gateway outside the subnet",
         {mac, "--gateway", "172.16.0.1"},
         "pw\n",
         9,
         "refused: gateway 172.16.0.1 is outside the module's subnet 10.1.0.0/24",
         false},
        {"address of another listed module",
         {mac, "--ip", "10.1.0.21"},
         "pw\n",
         9,
         "refused: IP address 10.1.0.21 is already held by the listed module 02-1A-2B-3C-00-02",
         false},
        // The segment's own end of the veth pair holds 10.1.0.2.
        {"address a host answers at",
         {mac, "--ip", "10.1.0.2"},
         "pw\n",
         9,
         "refused: IP address 10.1.0.2 answers on the network",
         false},
        {"network address of the subnet",
         {mac, "--ip", "10.1.0.0"},
         "pw\n",
         9,
         "is the network address of 10.1.0.0/24",
         false},
        {"illegal host name",
         {mac, "--hostname", "line.3"},
         "pw\n",
         2,
         fl::text::kIllegalHostname.english,
         false},
        {"last number 255",
         {mac, "--ip", "10.1.0.255"},
         "pw\n",
         2,
         fl::text::kLastDigit255.english,
         false},
        {"no password line", {mac}, "", 2, "standard input ended before the password", false},
        {"password too long", {mac}, std::string(128, 'p') + "\n", 2, "longer than 127", false},
        {"new password ending early in plain text",
         {mac, "--new-password"},
         "pw\nab;cd\n",
         2,
         fl::text::kNewPasswordSemicolon.english,
         false},
        {"no answer to the request",
         {"02-1A-2B-3C-7E-01", "--timeout", "500"},
         "",
         6,
         "no answer from 02-1A-2B-3C-7E-01 within 500 ms",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t mark = sim.LineCount();
        std::vector<std::string> args{"configure"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult run = Vemo(args, c.input);
        EXPECT_EQ(run.exit_code, c.status) << run.error_text;
        EXPECT_NE(run.error_text.find(c.message), std::string::npos) << run.error_text;
        EXPECT_EQ(run.out, "");
        if (c.sent) {
            EXPECT_TRUE(sim.WaitForEvent("configure", mac, 2s, mark));
        } else {
            // The empty MAC stands for any module, so a request that went to the wrong one would
            // be noticed too. The mark limits the look to this case.
            EXPECT_TRUE(sim.Events("configure", {}, mark).empty());
        }
    }
    // The first module still has its old address and gateway, so none of the calls changed it. It
    // also means that the cases don't build on each other and may be reordered.
    const auto state = sim.State(mac);
    ASSERT_TRUE(state);
    EXPECT_EQ(JsonValue(*state, "ip"), "10.1.0.20");
    EXPECT_EQ(JsonValue(*state, "gw"), "10.1.0.1");
}

TEST(VemoCli, ConfigureSaysHowANewAddressWasLookedForAndForceSendsDespiteAWarning) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::SimProcess& sim =
        a.StartSim({"--count", "2", "--ip-base", "10.1.0.20", "--gateway", "10.1.0.1"});
    const std::string mac = "02-1A-2B-3C-00-01";
    // Ping sockets allowed in the namespace vemo runs in, then not.
    fl::test::WriteSysctl("net/ipv4/ping_group_range", "0 2147483647");
    std::size_t mark = sim.LineCount();
    const RunResult free = Vemo({"configure", mac, "--ip", "10.1.0.60"});
    ASSERT_EQ(free.exit_code, 0) << free.error_text;
    EXPECT_NE(free.error_text.find("looked for another host at 10.1.0.60 by ping: none answered"),
              std::string::npos)
        << free.error_text;
    // The simulator may report that configure after vemo has exited: waited
    // for, so it is not taken for the refused request below.
    ASSERT_TRUE(sim.WaitForEvent("configure", mac, 2s, mark));

    // A range whose start lies above its end is empty: no group may open a ping socket. vemo then
    // has to fall back on the kernel's neighbour table, and its message must name that way instead
    // of the ping.
    fl::test::WriteSysctl("net/ipv4/ping_group_range", "1 0");
    mark = sim.LineCount();
    const RunResult held = Vemo({"configure", mac, "--ip", "10.1.0.2"});
    EXPECT_EQ(held.exit_code, 9);
    EXPECT_NE(held.error_text.find("10.1.0.2 by the neighbour table: it answered"),
              std::string::npos)
        << held.error_text;
    EXPECT_TRUE(sim.Events("configure", {}, mark).empty());

    mark = sim.LineCount();
    // The address belongs to the second module of the same simulator, so this makes a real
    // duplicate. With --force the finding turns from a refusal into a warning, and the request is
    // sent.
    const RunResult forced = Vemo({"configure", mac, "--ip", "10.1.0.21", "--force"});
    ASSERT_EQ(forced.exit_code, 0) << forced.error_text;
    EXPECT_EQ(forced.out, "Reconfigured: " + mac + "\n");
    EXPECT_NE(
        forced.error_text.find("warning: IP address 10.1.0.21 is already held by the listed module "
                               "02-1A-2B-3C-00-02"),
        std::string::npos)
        << forced.error_text;
    ASSERT_TRUE(sim.WaitForEvent("configure", mac, 2s, mark));
    const auto state = sim.State(mac);
    ASSERT_TRUE(state);
    EXPECT_EQ(JsonValue(*state, "ip"), "10.1.0.21");
}

TEST(VemoCli, EveryRequestStandsInTheJournalThatHistoryLists) {
    FL_TOPOLOGY_OR_SKIP(topo);
    // A reference is enough, as the listener lives longer than any test and changes the string
    // only when the next test starts.
    const std::string& state = kState->Folder();
    const std::string journal = state + "/Ostrel/Tessary Ladrin/changes.jsonl";
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::SimProcess& seeded = a.StartSim({"--ip-base", "10.1.0.20", "--gateway", "10.1.0.1",
                                               "--password", "Sesame-1", "--seed", "Q7seed"});
    const std::string mac = "02-1A-2B-3C-00-01";

    const RunResult changed =
        Vemo({"configure", mac, "--hostname", "x1", "--new-password"}, "Sesame-1\nSesame-2\n");
    ASSERT_EQ(changed.exit_code, 0) << changed.error_text;
    // Uses the password that was just replaced, so the module refuses it. This gives the journal a
    // second entry with another outcome, and shows that refused requests are recorded as well.
    const RunResult refused = Vemo({"configure", mac, "--dhcp", "on"}, "Sesame-1\n");
    ASSERT_EQ(refused.exit_code, 4) << refused.error_text;

    const std::string text = FileText(journal);
    const auto lines = Lines(text);
    ASSERT_EQ(lines.size(), 2u) << text;
    // Both passwords begin with this word, so one search covers the old and the new one. The seed
    // must not be there either.
    EXPECT_EQ(text.find("Sesame"), std::string::npos) << text;
    EXPECT_EQ(text.find("Q7seed"), std::string::npos) << text;
    EXPECT_NE(lines[0].find("\"outcome\": \"Reconfigured\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\"outcome\": \"Invalid Password\""), std::string::npos) << lines[1];
    // Readable and writable for the owner only, and the folder closed to others as well, since the
    // journal tells the addresses and names in a plant's network.
    EXPECT_EQ(Mode(journal), 0600u);
    EXPECT_EQ(Mode(state + "/Ostrel/Tessary Ladrin"), 0700u);

    // Newest first, what changed, and the filter by MAC.
    const RunResult history = Vemo({"history"});
    ASSERT_EQ(history.exit_code, 0) << history.error_text;
    const auto listed = Lines(history.out);
    ASSERT_EQ(listed.size(), 2u) << history.out;
    EXPECT_TRUE(
        std::regex_match(listed[0], std::regex("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ  " +
                                               mac + "  Invalid Password  dhcp off -> on")))
        << listed[0];
    EXPECT_NE(listed[1].find(mac + "  Reconfigured  hostname module-1 -> x1, new password"),
              std::string::npos)
        << listed[1];
    EXPECT_EQ(Vemo({"history", "02-1A-2B-3C-00-02"}).out, "");
    EXPECT_EQ(Lines(Vemo({"history", "02:1a:2b:3c:00:01"}).out).size(), 2u);
    const RunResult json = Vemo({"history", "--json"});
    ASSERT_EQ(json.exit_code, 0) << json.error_text;
    // The JSON form passes the journal's lines on unchanged, newest first, with commas between and
    // brackets around. This ties the format of the file to that of the output.
    EXPECT_EQ(json.out, "[\n  " + lines[1] + ",\n  " + lines[0] + "\n]\n");

    // A crash in the middle of a line: skipped, and said so.
    std::ofstream(journal, std::ios::app) << lines[0].substr(0, 30);
    const RunResult torn = Vemo({"history"});
    EXPECT_EQ(torn.exit_code, 0);
    EXPECT_EQ(Lines(torn.out).size(), 2u) << torn.out;
    EXPECT_NE(torn.error_text.find("skipped 1 unreadable line"), std::string::npos)
        << torn.error_text;

    // The same MAC answers again, now without a seed: no password in plain text to it.
    seeded.Stop();
    fl::test::SimProcess& plain =
        a.StartSim({"--ip-base", "10.1.0.20", "--gateway", "10.1.0.1", "--password", "Sesame-2"});
    // The journal noted that this MAC had a seed. Without one the password would have to be sent
    // readable, so vemo refuses before sending, even though the password given is the right one.
    const RunResult impostor = Vemo({"configure", mac, "--hostname", "x2"}, "Sesame-2\n");
    EXPECT_EQ(impostor.exit_code, 9);
    EXPECT_NE(impostor.error_text.find("refused: the password would travel in plain text, but " +
                                       mac + " answered with a seed before"),
              std::string::npos)
        << impostor.error_text;
    EXPECT_TRUE(plain.Events("configure").empty());
    EXPECT_EQ(Lines(FileText(journal)).size(), 3u);  // two entries and the torn line

    // A journal that can't be written is reported and does not stop the change.
    const std::string blocked = state + "/blocked";
    // A plain file in the place of a folder stops any user from creating something below it.
    // Taking away permissions would not stop root, as which these tests may run.
    std::ofstream(blocked) << "a file where the folder should be";
    // Changes the variable for the rest of this test only: the listener sets it again before the
    // next one.
    ASSERT_EQ(setenv("XDG_STATE_HOME", blocked.c_str(), 1), 0);
    const RunResult unrecorded =
        Vemo({"configure", mac, "--hostname", "x3", "--force"}, "Sesame-2\n");
    EXPECT_EQ(unrecorded.exit_code, 0) << unrecorded.error_text;
    EXPECT_EQ(unrecorded.out, "Reconfigured: " + mac + "\n");
    EXPECT_NE(unrecorded.error_text.find("can't write the change journal: " + blocked),
              std::string::npos)
        << unrecorded.error_text;
}

TEST(VemoCli, ConfigureIgnoresAnswersForAModuleItDidNotConfigure) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& m = topo->AddSegment("m", "10.5.0");
    MuteModule mute(m);  // answers the scan, never the request
    // The forged answers name the broadcast MAC, the MAC next to the configured one and the zero
    // MAC. None is the module asked, so neither a success nor a refusal among them may end the
    // wait.
    const fl::test::Spoofer spoofer(
        m, {"Invalid Password: FF-FF-FF-FF-FF-FF", "Invalid Configuration: FF-FF-FF-FF-FF-FF",
            "Reconfigured: FF-FF-FF-FF-FF-FF", "Reconfigured: 02-1A-2B-3C-7E-02",
            "Invalid Password: 00-00-00-00-00-00"});
    // The status is that of silence: the foreign answers are passed over, and the full 500 ms go
    // by as if nothing had arrived.
    const RunResult run = Vemo({"configure", "02-1A-2B-3C-7E-01", "--timeout", "500"});
    EXPECT_EQ(run.exit_code, 6) << run.error_text;
    EXPECT_NE(run.error_text.find("no answer from 02-1A-2B-3C-7E-01 within 500 ms"),
              std::string::npos)
        << run.error_text;
    EXPECT_EQ(run.out, "");
}

// A host forging "Invalid Password" for the module ends the request before
// the module's own "Reconfigured", which comes 300 ms after the request: the
// exit status is the first answer's, as in the window, but vemo says that the
// module answered otherwise, and the journal keeps both, the later one added,
// and vemo history shows it.
TEST(VemoCli, ConfigureTellsOfALaterAnswerThatContradictsTheFirst) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::SimProcess& sim =
        a.StartSim({"--ip-base", "10.1.0.20", "--gateway", "10.1.0.1", "--answer-delay-ms", "300"});
    const std::string mac = "02-1A-2B-3C-00-01";
    const std::string journal = kState->Folder() + "/Ostrel/Tessary Ladrin/changes.jsonl";
    const std::size_t mark = sim.LineCount();
    RunResult run;
    {
        const fl::test::Spoofer spoofer(a, {"Invalid Password: " + mac});
        // The limit of 2000 ms leaves ample time for the module's own answer after 300 ms, so both
        // answers fall into the same run. The block ends the forging before the later calls.
        run = Vemo({"configure", mac, "--hostname", "real-answer", "--timeout", "2000"});
    }
    EXPECT_EQ(run.exit_code, 4) << run.error_text;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.error_text.find("Invalid Password: " + mac + " refused the password"),
              std::string::npos)
        << run.error_text;
    EXPECT_NE(run.error_text.find("warning: " + mac +
                                  " answered Reconfigured after Invalid Password to the same "
                                  "request: one of the two answers was not its own; scan to see "
                                  "what it holds"),
              std::string::npos)
        << run.error_text;
    ASSERT_TRUE(sim.WaitForEvent("configure", mac, 2s, mark));

    const std::vector<std::string> lines = Lines(FileText(journal));
    ASSERT_EQ(lines.size(), 2u) << FileText(journal);
    // The closing brace right behind the outcome shows that the first entry carries no mark of a
    // contradiction. It is left as it was written, and the later answer gets a line of its own.
    EXPECT_NE(lines[0].find("\"outcome\": \"Invalid Password\"}"), std::string::npos) << lines[0];
    EXPECT_NE(
        lines[1].find("\"outcome\": \"Reconfigured\", \"contradicts\": \"Invalid Password\"}"),
        std::string::npos)
        << lines[1];
    const RunResult history = Vemo({"history"});
    EXPECT_NE(history.out.find(mac + "  Reconfigured (after Invalid Password)  hostname module-1 "
                                     "-> real-answer"),
              std::string::npos)
        << history.out;
    // A new scan shows what the module holds.
    const RunResult scan = Vemo({"scan", "--json"});
    EXPECT_NE(scan.out.find("real-answer"), std::string::npos) << scan.out;
}

TEST(VemoCli, PasswordFromAPipeOrATerminalNeverShows) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    a.StartSim({"--ip-base", "10.1.0.20", "--gateway", "10.1.0.1", "--password", "Sesame-4711"});
    const std::string mac = "02-1A-2B-3C-00-01";
    std::string cmdline;
    std::string environ;
    // The callback reads the arguments and the environment from /proc while the process still
    // exists, as other users' tools such as ps could do with the arguments.
    const RunResult piped = RunWithInput({kVemo, "configure", mac, "--new-password"},
                                         "Sesame-4711\nKumquat-0815\n", 30s, [&](pid_t pid) {
                                             cmdline = fl::test::ProcText(pid, "cmdline");
                                             environ = fl::test::ProcText(pid, "environ");
                                         });
    ASSERT_EQ(piped.exit_code, 0) << piped.error_text;
    // Shows that something was read at all. An empty text would pass the searches below without
    // proving anything.
    EXPECT_NE(cmdline.find("configure"), std::string::npos);
    // Only the word at the start of each password is looked for, so a password that shows up cut
    // short is found too.
    for (const std::string secret : {"Sesame", "Kumquat"}) {
        EXPECT_EQ(piped.out.find(secret), std::string::npos) << piped.out;
        EXPECT_EQ(piped.error_text.find(secret), std::string::npos) << piped.error_text;
        EXPECT_EQ(cmdline.find(secret), std::string::npos);
        EXPECT_EQ(environ.find(secret), std::string::npos);
    }

    // Typed at prompts: echo is off, so nothing of the passwords comes back.
    const RunResult typed = fl::test::RunOnTerminal({kVemo, "configure", mac, "--new-password"},
                                                    {{"Password of " + mac + ": ", "Kumquat-0815"},
                                                     {"New password: ", "Walnut-42"},
                                                     {"Repeat the new password: ", "Walnut-42"}});
    ASSERT_EQ(typed.exit_code, 0) << typed.out;
    EXPECT_NE(typed.out.find("Reconfigured: " + mac), std::string::npos) << typed.out;
    for (const std::string secret : {"Kumquat", "Walnut"}) {
        EXPECT_EQ(typed.out.find(secret), std::string::npos) << typed.out;
    }
    // The repeat must match.
    const RunResult differs = fl::test::RunOnTerminal({kVemo, "configure", mac, "--new-password"},
                                                      {{"Password of " + mac + ": ", "Walnut-42"},
                                                       {"New password: ", "Pecan-1"},
                                                       {"Repeat the new password: ", "Pecan-2"}});
    // The two entries are compared before anything is sent, so this counts as wrong input with
    // status 2 and not as a refusal by the module.
    EXPECT_EQ(differs.exit_code, 2);
    EXPECT_NE(differs.out.find("the two new passwords differ"), std::string::npos) << differs.out;
}

TEST(VemoCli, WinkReachesTheModuleOnly) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::SimProcess& sim = a.StartSim({"--count", "2", "--ip-base", "10.1.0.20"});
    const std::size_t mark = sim.LineCount();
    const RunResult run = Vemo({"wink", "02-1a-2b-3c-00-02"});
    ASSERT_EQ(run.exit_code, 0) << run.error_text;
    EXPECT_EQ(run.out, "Wink sent to 02-1A-2B-3C-00-02\n");
    EXPECT_TRUE(sim.WaitForEvent("wink", "02-1A-2B-3C-00-02", 2s, mark));
    // Looked at after the wanted event has arrived. Both modules report through the same
    // simulator, so a wink that reached the other one as well would show up in the same output.
    EXPECT_TRUE(sim.Events("wink", "02-1A-2B-3C-00-01", mark).empty());

    const RunResult absent = Vemo({"wink", "02-1A-2B-3C-00-07", "--timeout", "300"});
    EXPECT_EQ(absent.exit_code, 3);
    EXPECT_NE(absent.error_text.find("02-1A-2B-3C-00-07 did not answer"), std::string::npos);
    EXPECT_EQ(sim.Events("wink", {}, mark).size(), 1u);  // no wink for a module not found
}

// The time a run of vemo took, from start to exit.
std::chrono::milliseconds Timed(const std::function<void()>& run) {
    // The steady clock is not moved when the system time is set, so a correction of the time
    // during a run can't spoil the result. The measure includes starting the process and writing
    // its output.
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

TEST(VemoCli, ScanWithExpectOrSettleEndsOnceTheModulesAnsweredAndListsThemAll) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    a.StartSim({"--count", "3", "--ip-base", "10.1.0.20"});
    // One module answers late: a settle shorter than its delay would lose it.
    fl::test::Segment& b = topo->AddSegment("b", "10.2.0");
    b.StartSim({"--mac-start", "64", "--ip-base", "10.2.0.20", "--answer-delay-ms", "150"});

    struct Case {
        std::vector<std::string> options;
        std::chrono::milliseconds atMost;   // far below the timeout of 5 s
        std::chrono::milliseconds atLeast;  // what the end must wait for
    };
    // The late module answers after 150 ms. --expect 4 ends with it, so not before about 150 ms;
    // --settle 300 waits 300 ms more, about 450 ms. The lower limits leave 10 ms of play. With
    // both options the count is reached first, and the 3 s of settling must not be waited for.
    const Case cases[] = {
        {{"--expect", "4"}, 2500ms, 140ms},
        {{"--settle", "300"}, 2500ms, 440ms},
        {{"--expect", "4", "--settle", "3000"}, 2500ms, 140ms},
        {{"--expect", "2"}, 2500ms, 0ms},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"scan", "--timeout", "5000"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        RunResult run;
        const auto took = Timed([&] { run = Vemo(args); });
        const std::string name = args.back();
        ASSERT_EQ(run.exit_code, 0) << name << ": " << run.error_text;
        EXPECT_LT(took, c.atMost) << name;
        EXPECT_GE(took, c.atLeast) << name;
        const auto lines = Lines(run.out);
        // Two modules are enough to end the scan, and the third of the quick ones may still slip
        // in before it does. With the heading that makes three or four lines, but never the late
        // module's fifth.
        if (c.options.back() == "2") {
            // Ended after two modules: at least those, fewer than all four.
            EXPECT_GE(lines.size(), 3u) << run.out;
            EXPECT_LT(lines.size(), 5u) << run.out;
            continue;
        }
        ASSERT_EQ(lines.size(), 5u) << name << ": " << run.out;
        EXPECT_EQ(Words(lines[4]).back(), "02-1A-2B-3C-00-40") << name;
    }

    // More expected than answer: the timeout ends it, with all that answered.
    RunResult fewer;
    // Four modules answer and nine are expected. That is not an error, only a longer wait: the
    // scan runs for its full 700 ms and ends with 0.
    const auto took = Timed([&] { fewer = Vemo({"scan", "--timeout", "700", "--expect", "9"}); });
    EXPECT_EQ(fewer.exit_code, 0) << fewer.error_text;
    EXPECT_EQ(Lines(fewer.out).size(), 5u) << fewer.out;
    EXPECT_GE(took, 700ms);
}

TEST(VemoCli, ConfigureAndWinkEndSoonAfterTheModuleAnswers) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::SimProcess& sim = a.StartSim({"--ip-base", "10.1.0.20", "--gateway", "10.1.0.1"});
    const std::string mac = "02-1A-2B-3C-00-01";
    // The default timeout of 1000 ms: the scan alone lasted that long before,
    // and the listening after the answer as long again.
    struct Case {
        std::vector<std::string> scanEnd;
        std::string hostname;
    };
    // Each case sets a host name of its own, so the name found in the module afterwards proves
    // that this very run changed it and not the one before.
    const Case cases[] = {
        {{"--expect", "1"}, "quick-expect"},
        {{"--settle", "50"}, "quick-settle"},
        // The request carries the module's address, so the address check
        // needs every answer: by default a pause after the last one ends it.
        {{}, "quick-default"},
    };
    for (const Case& c : cases) {
        const std::size_t mark = sim.LineCount();
        std::vector<std::string> args{"configure", mac, "--hostname", c.hostname};
        args.insert(args.end(), c.scanEnd.begin(), c.scanEnd.end());
        RunResult run;
        const auto took = Timed([&] { run = Vemo(args); });
        ASSERT_EQ(run.exit_code, 0) << c.hostname << ": " << run.error_text;
        EXPECT_EQ(run.out, "Reconfigured: " + mac + "\n");
        // Half of the default timeout for scan, check, request and answer together. A run that
        // waited for the full timeout in any one phase would go over it.
        EXPECT_LT(took, 500ms) << c.hostname;
        const auto event = sim.WaitForEvent("configure", mac, 2s, mark);
        ASSERT_TRUE(event) << c.hostname;
        EXPECT_EQ(JsonValue(*event, "outcome"), "reconfigured");
        const auto state = sim.State(mac);
        ASSERT_TRUE(state);
        EXPECT_EQ(JsonValue(*state, "hn"), c.hostname);
    }

    const std::size_t mark = sim.LineCount();
    RunResult wink;
    const auto winkTook = Timed([&] { wink = Vemo({"wink", mac}); });
    ASSERT_EQ(wink.exit_code, 0) << wink.error_text;
    EXPECT_LT(winkTook, 500ms);
    EXPECT_TRUE(sim.WaitForEvent("wink", mac, 2s, mark));
}

TEST(VemoCli, ConfigureHearsEveryModuleOfTheScanWhenTheAddressCheckNeedsThem) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    a.StartSim({"--ip-base", "10.1.0.20", "--gateway", "10.1.0.1"});
    // Another module reports the address asked for, and answers well after
    // the first, though within the default pause.
    fl::test::Segment& b = topo->AddSegment("b", "10.2.0");
    // 64 is 0x40: this module sits on another segment but reports the address that the first case
    // asks for. The delay of 30 ms makes sure that the module to configure has already answered
    // when it is heard.
    b.StartSim({"--mac-start", "64", "--ip-base", "10.1.0.99", "--answer-delay-ms", "30"});
    const std::string mac = "02-1A-2B-3C-00-01";
    struct Case {
        std::vector<std::string> change;
        std::string address;
    };
    const Case cases[] = {
        {{"--ip", "10.1.0.99"}, "10.1.0.99"},
        // Its own address, which the late module reports as well.
        {{"--hostname", "same-address"}, "10.1.0.20"},
    };
    fl::test::Segment& c = topo->AddSegment("c", "10.3.0");
    // 80 is 0x50, a third module, with the address the first one already has. Changing only the
    // host name also sends the address, so this duplicate has to stop the second case.
    c.StartSim({"--mac-start", "80", "--ip-base", "10.1.0.20", "--answer-delay-ms", "30"});
    // The default pause, a settle as long as the timeout, or --expect counting
    // every module: each hears the late ones.
    for (const std::vector<std::string>& scanEnd :
         {std::vector<std::string>{}, std::vector<std::string>{"--settle", "1000"},
          std::vector<std::string>{"--expect", "3"}}) {
        // Two changes for each of three ways to end the scan. Every run is refused and sends
        // nothing, so the modules stay as they are and the six runs don't influence each other.
        for (const Case& k : cases) {
            std::vector<std::string> args{"configure", mac};
            args.insert(args.end(), k.change.begin(), k.change.end());
            args.insert(args.end(), scanEnd.begin(), scanEnd.end());
            const RunResult run = Vemo(args);
            EXPECT_EQ(run.exit_code, 9) << k.address << ": " << run.error_text;
            EXPECT_NE(run.error_text.find("refused: IP address " + k.address +
                                          " is already held by the listed module 02-1A-2B-3C-00-"),
                      std::string::npos)
                << run.error_text;
        }
    }
}

TEST(VemoCli, DhcpAnswersBusyboxAndLogsEachReply) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& d = topo->AddSegment("d", "10.77.0");
    fl::test::Segment& other = topo->AddSegment("o", "10.78.0");
    // Both clients get the same MAC and lose their address. The only difference left between them
    // is the segment, so a lease on one and none on the other can come from the choice of adapter
    // alone.
    for (fl::test::Segment* segment : {&d, &other}) {
        ASSERT_EQ(
            segment->Run({"/usr/sbin/ip", "link", "set", "eth0", "address", "02:1a:2b:00:00:2a"})
                .exit_code,
            0);
        ASSERT_EQ(segment->Run({"/usr/sbin/ip", "-4", "addr", "flush", "dev", "eth0"}).exit_code,
                  0);
    }
    auto responder = topo->SpawnInHost({kVemo, "dhcp", "--adapter", d.host_interface()});
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // The program is started in the background and says on standard error when it is ready.
    // Starting the client before that would waste its few tries. The limit of 5 s leads to the
    // check below, which then shows what was printed.
    while (responder->ErrorText().find("Ctrl-C ends") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_NE(responder->ErrorText().find("on " + d.host_interface() + "; Ctrl-C ends"),
              std::string::npos)
        << responder->ErrorText();

    const auto udhcpc = [](fl::test::Segment& segment) {
        // -n makes the client fail when it gets no lease and -q makes it end once it has one, so
        // its exit status is the result. The script is /bin/true, so the address is not set on the
        // interface.
        return segment.Run({"/usr/bin/busybox", "udhcpc", "-i", "eth0", "-f", "-q", "-n", "-t", "3",
                            "-T", "1", "-A", "1", "-s", "/bin/true"},
                           false, 20s);
    };
    EXPECT_EQ(udhcpc(d).exit_code, 0);
    EXPECT_NE(udhcpc(other).exit_code, 0);  // not the chosen adapter: no answer there

    // Stopped before the log is read, so that the closing line is in it. Ending on request is a
    // normal end with status 0.
    EXPECT_EQ(responder->Stop(), 0);
    const std::string log = responder->ErrorText();
    // The address ends in the number that the MAC ends in: 2a is 42. The line end at the close
    // makes sure that the adapter's name is complete and the last thing in the line.
    const std::string to = " 10.200.1.42 to 02-1A-2B-00-00-2A on " + d.host_interface() + "\n";
    EXPECT_NE(log.find("vemo dhcp: DHCPOFFER" + to), std::string::npos) << log;
    EXPECT_NE(log.find("vemo dhcp: DHCPACK" + to), std::string::npos) << log;
    EXPECT_EQ(log.find(other.host_interface() + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("vemo dhcp: stopped"), std::string::npos) << log;
}

TEST(VemoCli, DhcpWithoutPort67SaysSoAndEnds) {
    FL_TOPOLOGY_OR_SKIP(topo);
    topo->AddSegment("d", "10.77.0");
    // Ports below 1024 need a right that the user nobody does not have by default, so the server
    // can't open port 67. It has to say so and end at once: the limit of 10 s is there for a run
    // that would hang.
    const fl::test::RunResult run = topo->RunInHost({kVemo, "dhcp"}, {.as_nobody = true}, 10s);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.error_text.find(fl::text::kDhcpInitFailed.english), std::string::npos)
        << run.error_text;
}

// Whether text holds a byte that a terminal acts on: C0 other than the line
// end, DEL, or a C1 control (UTF-8 encoded or a lone byte).
bool HoldsTerminalControl(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Both line ends are let through because a terminal turns each "\n" into "\r\n" on output,
        // so a captured terminal run holds carriage returns that vemo did not write.
        if ((byte < 0x20 && byte != '\n' && byte != '\r') || byte == 0x7F) return true;
        if (byte >= 0x80 && byte <= 0x9F) return true;  // C2 80..C2 9F holds one too
    }
    return false;
}

// A module whose type would clear the screen, move the cursor (C1 CSI), ring
// the bell and start a spreadsheet formula.
TEST(VemoCli, ModuleTextsNeverSteerTheTerminal) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    // The literal is split behind \x9b because a hexadecimal escape takes in every hexadecimal
    // digit that follows: "31" would become part of it.
    const std::string hostile =
        "\x1b[2J\xc2\x9b"
        "31m\x07";
    a.StartSim({"--ip-base", "10.1.0.20", "--gateway", "10.1.0.1", "--type", "=" + hostile});
    // Checks the checker: if it did not see the controls in this text, the expectations below
    // would hold for any output.
    ASSERT_TRUE(HoldsTerminalControl(hostile));

    for (const std::vector<std::string>& form :
         {std::vector<std::string>{"scan"}, {"scan", "--csv"}, {"scan", "--json"}}) {
        const RunResult piped = Vemo(form);
        ASSERT_EQ(piped.exit_code, 0) << piped.error_text;
        EXPECT_NE(piped.out.find("02-1A-2B-3C-00-01"), std::string::npos) << piped.out;
        EXPECT_FALSE(HoldsTerminalControl(piped.out)) << form.back() << ": " << piped.out;

        // The same call once more on a terminal, since vemo may treat a pipe and a terminal
        // differently, as it does with --raw.
        std::vector<std::string> argv{kVemo};
        argv.insert(argv.end(), form.begin(), form.end());
        const RunResult typed = fl::test::RunOnTerminal(argv, {});
        ASSERT_EQ(typed.exit_code, 0) << typed.out;
        EXPECT_NE(typed.out.find("02-1A-2B-3C-00-01"), std::string::npos) << typed.out;
        EXPECT_FALSE(HoldsTerminalControl(typed.out)) << form.back() << ": " << typed.out;
    }
    const RunResult csv = Vemo({"scan", "--csv"});
    // Escape, the C1 control and the bell each become one "?", and their printable rest stays:
    // "[2J" and "31m". The apostrophe in front of "=" keeps a spreadsheet from reading the cell as
    // a formula.
    EXPECT_NE(csv.out.find(",\"'=?[2J?31m?\",module-1,"), std::string::npos) << csv.out;

    // Byte for byte only into a pipe or a file, and only when asked for.
    const RunResult raw = Vemo({"scan", "--csv", "--raw"});
    ASSERT_EQ(raw.exit_code, 0) << raw.error_text;
    // --raw gives the control bytes back, but the apostrophe and the quoting stay, as they belong
    // to the CSV form and not to the protection of the terminal.
    EXPECT_NE(raw.out.find(",\"'=" + hostile + "\",module-1,"), std::string::npos) << raw.out;
    // On a terminal --raw is refused as wrong usage before anything of the module is printed.
    const RunResult refused = fl::test::RunOnTerminal({kVemo, "scan", "--raw"}, {});
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_NE(refused.out.find("standard output is a terminal"), std::string::npos) << refused.out;
    EXPECT_FALSE(HoldsTerminalControl(refused.out)) << refused.out;
}

// The whole round with vemo alone, as a shell script would do it.
TEST(VemoCli, ShellScriptFindsConfiguresAndVerifiesAModule) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    a.StartSim({"--ip-base", "10.1.0.20", "--gateway", "10.1.0.1", "--password", "pw", "--seed",
                "k3yseed", "--type", "PUMP-7"});
    // "sh" becomes $0 and the program's path $1. In the CSV the type is the seventh column and the
    // host name comes directly behind it. In the JSON the address follows the MAC, so the pattern
    // relies on the order of the fields. The statuses 10, 11 and 12 tell which step failed.
    const fl::test::RunResult run = topo->RunInHost({"/bin/sh", "-eu", "-c", R"(
vemo=$1
# Find the pump by its type in the CSV listing.
mac=$("$vemo" scan --csv | awk -F, '$7 == "PUMP-7" { print $1 }')
[ -n "$mac" ] || { echo "no pump found" >&2; exit 10; }
printf 'pw\n' | "$vemo" configure "$mac" --ip 10.1.0.77 --hostname pump-7 >/dev/null
# The module answers with its new values.
"$vemo" scan --json | grep -q "\"mac\": \"$mac\", \"ip\": \"10.1.0.77\"" || exit 11
"$vemo" scan --csv | grep -q "^$mac,10.1.0.77,.*,pump-7," || exit 12
echo "ok $mac"
)",
                                                     "sh", kVemo},
                                                    {}, 30s);
    EXPECT_EQ(run.exit_code, 0) << run.error_text;
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0], "ok 02-1A-2B-3C-00-01");
}

// A plan file in the test's own state folder.
std::string WritePlan(const std::string& text) {
    // The listener only names the folder, and vemo may not have written to it yet, so it is
    // created here. An existing folder is left alone.
    std::filesystem::create_directories(kState->Folder());
    // One fixed name per test: a second call replaces the first plan, so a test has to use a plan
    // before it writes the next.
    std::string path = kState->Folder() + "/plan.csv";
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // when its path is returned.
    std::ofstream(path) << text;
    return path;
}

// What a terminal would act on, or what would turn or hide text there, that
// text holds: C0 but the line end (a carriage return only before one, as the
// terminal writes a line end), DEL, C1, a byte of no well-formed UTF-8, and
// the bidirectional controls and marks.
std::string TerminalHazardIn(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::string where = " at " + std::to_string(i);
        // Passes over a carriage return that belongs to a line end. A lone one goes on to the next
        // check and is reported, since it would let later text overwrite the line.
        if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F) return "control byte" + where;
        if (byte < 0x80) continue;
        // The first byte tells the length of a character: from F0 four bytes, from E0 three, from
        // C2 two. 80 to C1 can't begin one, being continuation bytes or overlong forms, and give
        // 0. The second check keeps the loop below from reading past the end.
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
        if (length == 0 || i + length > text.size()) return "ill-formed byte" + where;
        // The mask keeps the payload of the first byte: five bits for two bytes, four for three,
        // three for four. For E2 80 AE that is 2, then 0x80 after the second byte and 0x202E after
        // the third, the right-to-left override.
        char32_t code = byte & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return "ill-formed sequence" + where;
            code = (code << 6) | (next & 0x3F);
        }
        // Only characters of two bytes or more get here, so this catches 80 to 9F. C2 9B, for
        // instance, decodes to 9B, which some terminals take for the start of a control sequence.
        if (code <= 0x9F) return "C1 control" + where;
        if (code == 0x061C || code == 0x200E || code == 0x200F ||
            (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069)) {
            return "bidirectional control" + where;
        }
        // Steps over the continuation bytes. The loop's own increment accounts for the first byte,
        // so the next round starts at the next character.
        i += length - 1;
    }
    return {};
}

// Escape, an OSC with its bell, C1 CSI, a carriage return, a
// right-to-left override and an isolate: the texts of a hostile host.
const std::string kHostileText =
    "\x1b[2J\x1b]0\x07\xc2\x9b"
    "1m\r\xe2\x80\xae"
    "E5-D4\xe2\x81\xa6.";
// kHostileText as vemo shows it: a "?" for each control and bidirectional character.
const std::string kHostileShown = "?[2J?]0??1m??E5-D4?.";

// Every command, on a terminal, with a module whose type and host name are
// hostile and a journal whose texts are: nothing of them steers the terminal.
TEST(VemoCli, NoCommandWritesAModulesOrTheJournalsControlsToTheTerminal) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& m = topo->AddSegment("m", "10.5.0");
    const std::string mac = "02-1A-2B-3C-7E-01";
    // The same text stands in the type and in the host name. The first is shown by a scan only,
    // while the second also gets into the checks, the plan's report and the journal.
    std::string answer =
        "protocol version = 1.2;fb type = " + kHostileText +
        ";module version = 1.00.0;mac = 02-1a-2b-3c-7e-01;ip = 10.5.0.50;sn = 255.255.255.0;gw "
        "= 10.5.0.1;dhcp = off;pswd = off;hn = " +
        kHostileText + ";";
    // Added on its own because a zero inside a literal would end the text when it is appended as a
    // C string.
    answer += '\0';
    const MuteModule hostile(m, answer);  // answers the scan, never a request

    const std::string journal = kState->Folder() + "/Ostrel/Tessary Ladrin/changes.jsonl";
    const std::string plan = WritePlan("mac,hostname\n" + mac + ",pump-7\n");
    // The order matters: the configure run that gets no answer writes the only entry that the two
    // history runs after it show. The dry runs before it leave no entry. --ip alone fails with 2,
    // as the request would carry the module's own unusable host name along.
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string shows;  // proves the hostile text was there, shown safe
    } runs[] = {
        {{"scan", "--timeout", "500"}, 0, kHostileShown},
        {{"scan", "--csv", "--timeout", "500"}, 0, kHostileShown},
        {{"scan", "--json", "--timeout", "500"}, 0, "\\u001b[2J"},
        {{"scan", "--check", "--timeout", "500"}, 0, mac},
        {{"wink", mac, "--timeout", "500"}, 0, "Wink sent to " + mac},
        {{"configure", mac, "--ip", "10.5.0.51", "--timeout", "500"},
         2,
         "(host name: \"" + kHostileShown + "\")"},
        {{"configure", "--plan", plan, "--dry-run", "--timeout", "500"},
         0,
         "hostname " + kHostileShown + " -> pump-7"},
        {{"configure", "--plan", plan, "--dry-run", "--json", "--timeout", "500"}, 0, "\\u001b[2J"},
        // Sent and never answered: the journal now holds the hostile name.
        {{"configure", mac, "--hostname", "pump-7", "--timeout", "500"}, 6, "no answer from"},
        {{"history"}, 0, "hostname " + kHostileShown + " -> pump-7"},
        {{"history", "--json"}, 0, "\\u001b[2J"},
    };
    for (const auto& run : runs) {
        std::vector<std::string> argv{kVemo};
        argv.insert(argv.end(), run.args.begin(), run.args.end());
        const RunResult typed = fl::test::RunOnTerminal(argv, {});
        std::string named;
        for (const std::string& arg : run.args) named += arg + " ";
        EXPECT_EQ(typed.exit_code, run.exitCode) << named << ": " << typed.out;
        // Without this check an output that left the hostile text out entirely would pass. JSON
        // keeps the escape character in its escaped form, so there the expected piece differs from
        // the "?" elsewhere.
        EXPECT_NE(typed.out.find(run.shows), std::string::npos) << named << ": " << typed.out;
        EXPECT_EQ(TerminalHazardIn(typed.out), "") << named << ": " << typed.out;
    }

    // Texts that came only from the file: its time and outcome among them.
    const std::string line = "{\"time\": \"" + kHostileText + "\", \"mac\": \"" + mac +
                             "\", \"before\": {\"ip\": null, \"mask\": null, \"gateway\": null, "
                             "\"dns1\": null, \"dns2\": null, \"hostname\": \"\\u001b[5m" +
                             kHostileText +
                             "\", \"dhcp\": null, \"seed\": false}, \"sent\": {\"ip\": null, "
                             "\"mask\": null, \"gateway\": null, \"dns1\": null, \"dns2\": null, "
                             "\"hostname\": \"b\", \"dhcp\": null, \"new_password\": false}, "
                             "\"outcome\": \"\\u009b2J" +
                             kHostileText + "\"}\n";
    std::ofstream(journal, std::ios::app) << line;
    // One entry comes from the unanswered request above and one is the line just appended. Two
    // lines show that vemo accepts the appended one as readable, for if it were skipped the
    // terminal runs below would not show its texts.
    ASSERT_EQ(Vemo({"history", mac}).lines.size(), 2u) << FileText(journal);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"history"}, {"history", "--json"}, {"history", mac}}) {
        std::vector<std::string> argv{kVemo};
        argv.insert(argv.end(), args.begin(), args.end());
        const RunResult typed = fl::test::RunOnTerminal(argv, {});
        EXPECT_EQ(typed.exit_code, 0) << typed.out;
        EXPECT_NE(typed.out.find(mac), std::string::npos) << typed.out;
        EXPECT_EQ(TerminalHazardIn(typed.out), "") << args.back() << ": " << typed.out;
    }
    const RunResult listed = fl::test::RunOnTerminal({kVemo, "history"}, {});
    EXPECT_EQ(listed.out.rfind(kHostileShown + "  " + mac + "  ?2J" + kHostileShown + "  ", 0), 0u)
        << listed.out;
}

// A result that did not reach its file is no success, for any command.
TEST(VemoCli, AFailedWriteOfTheResultExitsNonZero) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    a.StartSim({"--ip-base", "10.1.0.20", "--gateway", "10.1.0.1"});
    // One entry in the journal, so that history has something to write.
    ASSERT_EQ(Vemo({"configure", "02-1A-2B-3C-00-01", "--hostname", "x1"}).exit_code, 0);
    // The new name differs from the one just set, so the dry run has a change to report and
    // something to write.
    const std::string plan = WritePlan("mac,hostname\n02-1A-2B-3C-00-01,x2\n");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"history"},
             {"history", "--json"},
             {"scan"},
             {"scan", "--json"},
             {"scan", "--csv", "--raw"},
             {"wink", "02-1A-2B-3C-00-01"},
             {"configure", "--plan", plan, "--dry-run"},
             {"configure", "--plan", plan, "--dry-run", "--json"},
             {"--help"},
             {"--version"},
             {"history", "--help"},
         }) {
        // Every write to /dev/full fails as on a full disk. The shell redirects only standard
        // output, so the message on standard error still arrives. $0 is the program and "$@" its
        // arguments, and exec makes its status that of the run.
        std::vector<std::string> argv{"/bin/sh", "-c", "exec \"$0\" \"$@\" >/dev/full", kVemo};
        argv.insert(argv.end(), args.begin(), args.end());
        const RunResult full = RunWithInput(argv, "");
        const std::string named = args.size() > 1 ? args[0] + " " + args[1] : args[0];
        EXPECT_EQ(full.exit_code, 2) << named << ": " << full.error_text;
        EXPECT_NE(full.error_text.find("can't write"), std::string::npos)
            << named << ": " << full.error_text;
    }
}

// A journal that is not the user's own file is neither read nor written,
// and vemo configure sends nothing while it can't read it.
TEST(VemoCli, HistoryAndConfigureRefuseAJournalThatIsNotTheirOwnFile) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::SimProcess& sim = a.StartSim({"--ip-base", "10.1.0.20", "--gateway", "10.1.0.1"});
    const std::string mac = "02-1A-2B-3C-00-01";
    const std::string folder = kState->Folder() + "/Ostrel/Tessary Ladrin";
    const std::string journal = folder + "/changes.jsonl";
    // Each make puts one kind of wrong file in the journal's place. Opening the FIFO for reading
    // would wait for a writer and /dev/zero never ends, so reading either would hang. Making the
    // device and giving a file away take root's rights.
    const struct {
        const char* name;
        std::function<void()> make;
        std::string said;
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(journal.c_str(), 0600), 0); }, "a FIFO, not a file"},
        {"a link to /dev/zero", [&] { ASSERT_EQ(symlink("/dev/zero", journal.c_str()), 0); },
         "a symbolic link, which is not followed"},
        {"a device", [&] { ASSERT_EQ(mknod(journal.c_str(), S_IFCHR | 0600, makedev(1, 3)), 0); },
         "a device, not a file"},
        {"nobody's file",
         [&] {
             std::ofstream(journal) << "";
             ASSERT_EQ(chmod(journal.c_str(), 0600), 0);
             // 65534 is the number the message has to name. The mode is the right one for a
             // journal, so only the owner is left as a reason to refuse.
             ASSERT_EQ(chown(journal.c_str(), 65534, 65534), 0);
         },
         "the file belongs to another user (uid 65534)"},
        {"a file its group may write",
         [&] {
             std::ofstream(journal) << "";
             // Set with chmod and not left to the creation, where the process's umask could take
             // the group's right to write away.
             ASSERT_EQ(chmod(journal.c_str(), 0660), 0);
         },
         "other users may write the file (mode 0660)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty state folder: the odd file of the case before is in the
        // way, and the folder has to exist before make can put the next one into it.
        std::filesystem::remove_all(kState->Folder());
        std::filesystem::create_directories(folder);
        c.make();
        const std::string refusal = "can't read the change journal: " + journal + ": " + c.said;
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"history"}, {"history", "--json"}}) {
            const RunResult history = Vemo(args);
            // A run that opened the FIFO or read the endless device would only end through the
            // time limit, so this is checked as well as the status.
            EXPECT_FALSE(history.timed_out);
            EXPECT_EQ(history.exit_code, 2) << history.error_text;
            EXPECT_EQ(history.out, "");
            EXPECT_NE(history.error_text.find("vemo history: " + refusal), std::string::npos)
                << history.error_text;
        }
        const std::size_t mark = sim.LineCount();
        const RunResult configure = Vemo({"configure", mac, "--hostname", "x9"});
        EXPECT_FALSE(configure.timed_out);
        // 9, as for any refusal before sending. vemo can't tell whether this module once had a
        // seed without the journal, and so can't know whether the password may travel as text.
        EXPECT_EQ(configure.exit_code, 9) << configure.error_text;
        EXPECT_NE(configure.error_text.find("refused: " + refusal), std::string::npos)
            << configure.error_text;
        EXPECT_NE(configure.error_text.find("nothing was sent"), std::string::npos)
            << configure.error_text;
        const RunResult plan =
            Vemo({"configure", "--plan", WritePlan("mac,hostname\n" + mac + ",x9\n")});
        // A plan reports the refusal per module on standard output and ends with 10, the status
        // for a plan in which not every module went through, where a single module gives 9.
        EXPECT_EQ(plan.exit_code, 10) << plan.error_text;
        EXPECT_NE(plan.out.find(mac + ": refused: the change journal can't be read"),
                  std::string::npos)
            << plan.out;
        // A request sent all the same would be reported within a second.
        EXPECT_FALSE(sim.WaitForEvent("configure", mac, 1s, mark));
    }
}

// Module 02-1A-2B-3C-00-10 at 10.2.0.20 on segment b, with the password "pw".
fl::test::SimProcess& StartLockedModule(fl::test::Segment& b) {
    // 16 is 0x10. It has a simulator of its own, apart from the unlocked modules, so its events
    // and marks have to be asked for separately.
    return b.StartSim({"--mac-start", "16", "--ip-base", "10.2.0.20", "--gateway", "10.2.0.1",
                       "--password", "pw"});
}

std::size_t Count(const std::vector<std::string>& lines, const std::string& piece) {
    // Counts the lines that contain the piece, not how often it occurs, so a line with two matches
    // counts once.
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const auto& l) {
        return l.find(piece) != std::string::npos;
    }));
}

// Every line the simulator wrote before now has reached the test once the
// answer to a later scan has: its lines keep their order.
void AwaitSimulatorLines(fl::test::SimProcess& sim) {
    // The mark is taken before the scan, so only the report of this scan ends the wait. Tests call
    // this before they claim that no request arrived; without it a request still on its way to the
    // test would be missed. A failed check here leaves only this function, not the test.
    const std::size_t mark = sim.LineCount();
    ASSERT_EQ(Vemo({"scan"}).exit_code, 0);
    ASSERT_TRUE(sim.WaitForEvent("scan", {}, 2s, mark));
}

TEST(VemoCliPlan, FiftyModulesInOneRunAndTheSecondRunSendsNothing) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::SimProcess& sim =
        a.StartSim({"--count", "50", "--ip-base", "10.1.0.20", "--gateway", "10.1.0.1"});
    const std::string journal = kState->Folder() + "/Ostrel/Tessary Ladrin/changes.jsonl";
    std::string plan = "mac,ip,mask,gateway,dns1,dns2,hostname,dhcp\n";
    // The set is sorted, so the running number follows the MACs, here and again when the results
    // are checked.
    const std::set<std::string> macs = fl::test::SimulatedMacs(1, 50);
    unsigned n = 0;
    for (const std::string& mac : macs) {
        plan += mac + ",10.1.0." + std::to_string(100 + n) + ",255.255.255.0,,,,plant-" +
                std::to_string(n) + ",off\n";
        ++n;
    }
    const std::string path = WritePlan(plan);

    // A dry run shows each module's values now and what would be sent, and sends nothing.
    std::size_t mark = sim.LineCount();
    const RunResult dry = Vemo({"configure", "--plan", path, "--dry-run"});
    ASSERT_EQ(dry.exit_code, 0) << dry.error_text;
    const auto dryLines = Lines(dry.out);
    EXPECT_EQ(Count(dryLines, ": would be configured: ip 10.1.0."), 50u) << dry.out;
    // Three lines for a module: what would change, what it holds now, and the complete set of
    // values that would be sent. The last shows that unchanged values go along in the request.
    EXPECT_NE(dry.out.find("02-1A-2B-3C-00-01: would be configured: ip 10.1.0.20 -> 10.1.0.100, "
                           "hostname module-1 -> plant-0\n"
                           "  now:   ip 10.1.0.20, mask 255.255.255.0, gateway 10.1.0.1"),
              std::string::npos)
        << dry.out;
    EXPECT_NE(dry.out.find("  sends: ip 10.1.0.100, mask 255.255.255.0, gateway 10.1.0.1"),
              std::string::npos)
        << dry.out;
    AwaitSimulatorLines(sim);
    EXPECT_TRUE(sim.Events("configure", {}, mark).empty());
    // A dry run sends nothing, and so it does not even create the journal.
    EXPECT_FALSE(std::filesystem::exists(journal));

    mark = sim.LineCount();
    const RunResult first = Vemo({"configure", "--plan", path});
    ASSERT_EQ(first.exit_code, 0) << first.error_text;
    const auto firstLines = Lines(first.out);
    ASSERT_EQ(firstLines.size(), 50u) << first.out;
    EXPECT_EQ(Count(firstLines, ": Reconfigured: ip 10.1.0."), 50u) << first.out;
    // The simulator's lines may reach the test after vemo's answer: wait for the last one.
    ASSERT_TRUE(sim.WaitForEvent("configure", *macs.rbegin(), 2s, mark));
    EXPECT_EQ(sim.Events("configure", {}, mark).size(), 50u);
    n = 0;
    for (const std::string& mac : macs) {
        const auto state = sim.State(mac);
        ASSERT_TRUE(state) << mac;
        EXPECT_EQ(JsonValue(*state, "ip"), "10.1.0." + std::to_string(100 + n)) << mac;
        EXPECT_EQ(JsonValue(*state, "hn"), "plant-" + std::to_string(n)) << mac;
        ++n;
    }
    EXPECT_EQ(Lines(FileText(journal)).size(), 50u);

    mark = sim.LineCount();
    const RunResult second = Vemo({"configure", "--plan", path, "--json"});
    ASSERT_EQ(second.exit_code, 0) << second.error_text;
    // The plan is compared with what the modules report in the new scan. They hold the wanted
    // values now, so the same plan can be run again without harm, for example after it was
    // interrupted.
    EXPECT_EQ(Count(Lines(second.out), "\"outcome\": \"unchanged\""), 50u) << second.out;
    AwaitSimulatorLines(sim);
    EXPECT_TRUE(sim.Events("configure", {}, mark).empty());
    // Still the 50 entries of the first run: a module without a change adds none.
    EXPECT_EQ(Lines(FileText(journal)).size(), 50u);
    // Nothing was looked for either: no module's address changes.
    EXPECT_EQ(second.error_text.find("looked for another host"), std::string::npos)
        << second.error_text;
}

// Rows past the first few that give one address are counted, not named, so
// a plan giving one address in thousands of rows stays as short as it is fast.
TEST(VemoCliPlan, RowsGivingOneAddressNameTheFirstFewAndCountTheRest) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    a.StartSim({"--count", "6", "--ip-base", "10.1.0.20", "--gateway", "10.1.0.1"});
    std::string plan = "mac,ip\n";
    for (int module = 1; module <= 6; ++module) {
        plan += "02-1A-2B-3C-00-0" + std::to_string(module) + ",10.1.0.50\n";
    }
    const RunResult run = Vemo({"configure", "--plan", WritePlan(plan), "--dry-run"});
    EXPECT_EQ(run.exit_code, 10) << run.error_text;
    // A dry run follows each module's line with what it holds now, indented.
    std::vector<std::string> lines;
    for (const std::string& line : Lines(run.out)) {
        // Keeps the line with the verdict for each module. The details below it are indented by
        // two spaces, and that is how they are told apart.
        if (line.rfind("  ", 0) != 0) lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 6u) << run.out << run.error_text;
    EXPECT_EQ(lines[0],
              "02-1A-2B-3C-00-01: refused: IP address 10.1.0.50 is given in line 3 too; "
              "IP address 10.1.0.50 is given in line 4 too; IP address 10.1.0.50 is given in "
              "line 5 too; IP address 10.1.0.50 is given in line 6 too; IP address 10.1.0.50 "
              "is given in 1 more line too");
    EXPECT_EQ(lines[5],
              "02-1A-2B-3C-00-06: refused: IP address 10.1.0.50 is given in line 2 too; "
              "IP address 10.1.0.50 is given in line 3 too; IP address 10.1.0.50 is given in "
              "line 4 too; IP address 10.1.0.50 is given in line 5 too; IP address 10.1.0.50 "
              "is given in 1 more line too");
}

TEST(VemoCliPlan, ARefusedOrFailingModuleDoesNotStopTheOthers) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::Segment& b = topo->AddSegment("b", "10.2.0");
    fl::test::SimProcess& sims =
        a.StartSim({"--count", "4", "--ip-base", "10.1.0.20", "--gateway", "10.1.0.1"});
    fl::test::SimProcess& locked = StartLockedModule(b);
    const std::string journal = kState->Folder() + "/Ostrel/Tessary Ladrin/changes.jsonl";
    const std::string path = WritePlan(
        "mac,ip,hostname\n"
        "02-1A-2B-3C-00-01,10.1.0.50,\n"   // line 2: the same address as line 4
        "02-1A-2B-3C-00-10,,renamed-b\n"   // line 3: a wrong password
        "02-1A-2B-3C-00-02,10.1.0.50,\n"   // line 4
        "02-1A-2B-3C-00-03,,renamed-3\n"   // line 5: goes through
        "02-1A-2B-3C-00-99,10.1.0.77,\n"   // line 6: no such module
        "02-1A-2B-3C-00-04,10.1.0.2,\n");  // line 7: the segment's host answers there
    const std::size_t markA = sims.LineCount();
    const std::size_t markB = locked.LineCount();
    // One line per row of the plan; only the module with a password takes its own.
    const RunResult run = Vemo({"configure", "--plan", path}, "\nwrong-pw\n\n\n\n\n");
    EXPECT_EQ(run.exit_code, 10) << run.error_text;
    // The report covers every row, in the order of the plan, as no module here has to wait for
    // another's address. Each kind of failure has its own wording behind the MAC.
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{
                  "02-1A-2B-3C-00-01: refused: IP address 10.1.0.50 is given in line 4 too",
                  "02-1A-2B-3C-00-10: Invalid Password: it refused the password",
                  "02-1A-2B-3C-00-02: refused: IP address 10.1.0.50 is given in line 2 too",
                  "02-1A-2B-3C-00-03: Reconfigured: hostname module-3 -> renamed-3",
                  "02-1A-2B-3C-00-99: missing: it did not answer the scan within 1000 ms",
                  "02-1A-2B-3C-00-04: refused: IP address 10.1.0.2 answers on the network "
                  "(found by the neighbour table)"}))
        << run.out << run.error_text;
    ASSERT_TRUE(sims.WaitForEvent("configure", "02-1A-2B-3C-00-03", 2s, markA));
    ASSERT_TRUE(locked.WaitForEvent("configure", "02-1A-2B-3C-00-10", 2s, markB));
    // One request for the renamed module and one for the locked one. The refused and the missing
    // modules were not sent anything, and the journal has the same two entries.
    EXPECT_EQ(sims.Events("configure", {}, markA).size(), 1u);
    EXPECT_EQ(locked.Events("configure", {}, markB).size(), 1u);
    const std::string recorded = FileText(journal);
    EXPECT_EQ(Lines(recorded).size(), 2u) << recorded;
    EXPECT_EQ(recorded.find("wrong-pw"), std::string::npos);

    // --force sends what a check before sending warned about, never one
    // address to two modules; the right password now reaches the locked one.
    const std::size_t markForce = sims.LineCount();
    const RunResult forced = Vemo({"configure", "--plan", path, "--force"}, "\npw\n\n\n\n\n");
    // Still 10: the shared address stays refused and the absent module stays missing, whatever
    // --force allows.
    EXPECT_EQ(forced.exit_code, 10);
    const auto forcedLines = Lines(forced.out);
    ASSERT_EQ(forcedLines.size(), 6u) << forced.out;
    EXPECT_EQ(forcedLines[1], "02-1A-2B-3C-00-10: Reconfigured: hostname module-1 -> renamed-b");
    EXPECT_EQ(forcedLines[2],
              "02-1A-2B-3C-00-02: refused: IP address 10.1.0.50 is given in line 2 too");
    // The first run already renamed this module, so the repeat has nothing left to send to it.
    EXPECT_EQ(forcedLines[3], "02-1A-2B-3C-00-03: unchanged");
    EXPECT_EQ(forcedLines[5], "02-1A-2B-3C-00-04: Reconfigured: ip 10.1.0.23 -> 10.1.0.2");
    EXPECT_NE(forced.error_text.find("warning: 02-1A-2B-3C-00-04: IP address 10.1.0.2 answers on "
                                     "the network"),
              std::string::npos)
        << forced.error_text;
    ASSERT_TRUE(sims.WaitForEvent("configure", "02-1A-2B-3C-00-04", 2s, markForce));
    EXPECT_EQ(sims.Events("configure", {}, markForce).size(), 1u);
}

// Each module takes the address the next one leaves: sent from the far end,
// so no address is held twice meanwhile, and none is refused for it.
TEST(VemoCliPlan, ARowMovedUpByOneGoesFromItsFarEnd) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::SimProcess& sim =
        a.StartSim({"--count", "3", "--ip-base", "10.1.0.20", "--gateway", "10.1.0.1"});
    // The modules are at 20, 21 and 22. In the order of the plan the first would move to 21 while
    // the second is still there. Only 23 is free, so the third has to go first.
    const std::string path = WritePlan(
        "mac,ip\n"
        "02-1A-2B-3C-00-01,10.1.0.21\n"
        "02-1A-2B-3C-00-02,10.1.0.22\n"
        "02-1A-2B-3C-00-03,10.1.0.23\n");
    const std::size_t mark = sim.LineCount();
    const RunResult run = Vemo({"configure", "--plan", path});
    EXPECT_EQ(run.exit_code, 0) << run.error_text;
    // The report follows the order of sending and not that of the plan.
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                  "02-1A-2B-3C-00-03: Reconfigured: ip 10.1.0.22 -> 10.1.0.23",
                                  "02-1A-2B-3C-00-02: Reconfigured: ip 10.1.0.21 -> 10.1.0.22",
                                  "02-1A-2B-3C-00-01: Reconfigured: ip 10.1.0.20 -> 10.1.0.21"}))
        << run.out << run.error_text;
    // Module 1 is sent last, so its event means that all three have been reported and their order
    // can be read from the list.
    ASSERT_TRUE(sim.WaitForEvent("configure", "02-1A-2B-3C-00-01", 2s, mark));
    const std::vector<std::string> requests = sim.Events("configure", {}, mark);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(JsonValue(requests[0], "mac"), "02-1A-2B-3C-00-03");
    EXPECT_EQ(JsonValue(requests[2], "mac"), "02-1A-2B-3C-00-01");
}

// A module that was to leave an address first and did not (it refused its
// change, or a check refused it) keeps it: the module taking that address is
// not sent.
TEST(VemoCliPlan, AnAddressWhoseModuleDidNotMoveIsNotGivenAgain) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::Segment& b = topo->AddSegment("b", "10.2.0");
    fl::test::SimProcess& sim =
        a.StartSim({"--count", "3", "--ip-base", "10.1.0.20", "--gateway", "10.1.0.1"});
    fl::test::SimProcess& locked = StartLockedModule(b);
    // The first row also sets the gateway, because the new address lies in another subnet than the
    // module's present one and the old gateway would be refused for it.
    const std::string path = WritePlan(
        "mac,ip,gateway\n"
        "02-1A-2B-3C-00-01,10.2.0.20,10.2.0.1\n"  // where the locked module is now
        "02-1A-2B-3C-00-10,10.2.0.30,\n"          // a wrong password
        "02-1A-2B-3C-00-02,10.1.0.2,\n"           // the segment's host answers there
        "02-1A-2B-3C-00-03,10.1.0.21,\n");        // where 00-02 is now
    const std::size_t mark = sim.LineCount();
    const std::size_t markLocked = locked.LineCount();
    const RunResult run = Vemo({"configure", "--plan", path}, "\nwrong-pw\n\n\n");
    EXPECT_EQ(run.exit_code, 10) << run.error_text;
    // The locked module comes first although it is in the second row, since its address is wanted
    // by the first. It refuses the password and stays, so the module waiting for it is not sent.
    // The last row fails earlier: its address is held by a module whose own move a check has
    // refused.
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{
                  "02-1A-2B-3C-00-10: Invalid Password: it refused the password",
                  "02-1A-2B-3C-00-01: not sent: its new address is still held by "
                  "02-1A-2B-3C-00-10, which was to move first: Invalid Password",
                  "02-1A-2B-3C-00-02: refused: IP address 10.1.0.2 answers on the network "
                  "(found by the neighbour table)",
                  "02-1A-2B-3C-00-03: refused: IP address 10.1.0.21 is already held by the "
                  "listed module 02-1A-2B-3C-00-02"}))
        << run.out << run.error_text;
    ASSERT_TRUE(locked.WaitForEvent("configure", "02-1A-2B-3C-00-10", 2s, markLocked));
    // The locked module has a simulator of its own, so its event says nothing about the lines of
    // this one. They are waited for separately before the absence of requests is claimed.
    AwaitSimulatorLines(sim);
    EXPECT_TRUE(sim.Events("configure", {}, mark).empty());
}

TEST(VemoCliPlan, OnePasswordForAllAndAMachineReadableReport) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::SimProcess& sim = a.StartSim({"--count", "3", "--ip-base", "10.1.0.20", "--gateway",
                                            "10.1.0.1", "--password", "shared", "--seed", "S33d"});
    const std::string path = WritePlan(
        "mac,dhcp,hostname\n"
        "02-1A-2B-3C-00-01,on,\n"
        "02-1A-2B-3C-00-02,off,\n"  // already off: unchanged
        "02-1A-2B-3C-00-03,on,x3\n");
    // No password is given: a dry run sends none, so it doesn't ask for one. It only says in which
    // form it would go.
    const RunResult dry = Vemo({"configure", "--plan", path, "--dry-run", "--json"});
    ASSERT_EQ(dry.exit_code, 0) << dry.error_text;
    const auto rows = Lines(dry.out);
    // A bracket, three modules, a bracket: each object stands on a line of its own, so rows[1] is
    // the plan's first module.
    ASSERT_EQ(rows.size(), 5u) << dry.out;
    EXPECT_EQ(rows.front(), "[");
    EXPECT_EQ(rows.back(), "]");
    EXPECT_NE(rows[1].find("{\"line\": 2, \"mac\": \"02-1A-2B-3C-00-01\", \"outcome\": \"would be "
                           "configured\", \"detail\": \"dhcp off -> on\""),
              std::string::npos)
        << rows[1];
    EXPECT_NE(rows[1].find("\"before\": {\"ip\": \"10.1.0.20\""), std::string::npos) << rows[1];
    EXPECT_NE(rows[1].find("\"request\": {\"ip\": \"10.1.0.20\""), std::string::npos) << rows[1];
    // "proof" because these modules have a seed: the password itself would not be sent. "sent"
    // stays false in a dry run.
    EXPECT_NE(rows[1].find("\"password\": \"proof\", \"sent\": false}"), std::string::npos)
        << rows[1];
    EXPECT_NE(rows[2].find("\"outcome\": \"unchanged\""), std::string::npos) << rows[2];
    EXPECT_NE(rows[2].find("\"request\": null"), std::string::npos) << rows[2];

    const std::size_t mark = sim.LineCount();
    // With --same-password one line of input serves every module of the plan, where otherwise one
    // line per row is read.
    const RunResult run =
        Vemo({"configure", "--plan", path, "--same-password", "--json"}, "shared\n");
    ASSERT_EQ(run.exit_code, 0) << run.error_text;
    EXPECT_EQ(Count(Lines(run.out), "\"outcome\": \"Reconfigured\""), 2u) << run.out;
    EXPECT_EQ(Count(Lines(run.out), "\"sent\": true"), 2u) << run.out;
    EXPECT_EQ(run.out.find("shared"), std::string::npos);
    ASSERT_TRUE(sim.WaitForEvent("configure", "02-1A-2B-3C-00-03", 2s, mark));
    // The module that already had DHCP off gets no request, so two of the three rows lead to one.
    EXPECT_EQ(sim.Events("configure", {}, mark).size(), 2u);
    EXPECT_EQ(JsonValue(*sim.State("02-1A-2B-3C-00-03"), "hn"), "x3");
    EXPECT_EQ(JsonValue(*sim.State("02-1A-2B-3C-00-03"), "dhcp"), "true");
}

TEST(VemoCliPlan, ABadPlanOrMissingPasswordSendsNothing) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::SimProcess& sim = a.StartSim(
        {"--count", "2", "--ip-base", "10.1.0.20", "--gateway", "10.1.0.1", "--password", "pw"});
    // One mark for the whole test: the check at the end covers each of the runs below.
    const std::size_t mark = sim.LineCount();
    // Only the last row is wrong. The plan is read completely before anything is sent, so the
    // valid row before it must not go out either.
    const std::string bad =
        WritePlan("mac,ip\n02-1A-2B-3C-00-01,10.1.0.60\n02-1A-2B-3C-00-02,10.1.0\n");
    const RunResult typo = Vemo({"configure", "--plan", bad});
    EXPECT_EQ(typo.exit_code, 2);
    EXPECT_NE(typo.error_text.find("line 3: ip '10.1.0' is not an IPv4 address like 192.168.0.20; "
                                   "nothing was sent"),
              std::string::npos)
        << typo.error_text;

    // Written to the same path as the plan before, which is why that one had to be used first.
    const std::string good =
        WritePlan("mac,ip\n02-1A-2B-3C-00-01,10.1.0.60\n02-1A-2B-3C-00-02,10.1.0.61\n");
    const RunResult shortInput = Vemo({"configure", "--plan", good}, "pw\n");
    EXPECT_EQ(shortInput.exit_code, 2);
    EXPECT_NE(shortInput.error_text.find("standard input ended before the password of line 3"),
              std::string::npos)
        << shortInput.error_text;

    struct Misuse {
        std::vector<std::string> args;
        const char* message;
    };
    // Options of a single module and options of a plan can't be mixed in either direction. Each
    // case ends before sending, with status 2 and a message that says which option was out of
    // place.
    const std::vector<Misuse> misuses = {
        {{"configure", "--plan", good, "02-1A-2B-3C-00-01"}, "give no MAC address with it"},
        {{"configure", "--plan", good, "--ip", "10.1.0.5"}, "--ip can't be given with --plan"},
        {{"configure", "02-1A-2B-3C-00-01", "--dry-run"}, "--dry-run goes with --plan only"},
        {{"configure", "02-1A-2B-3C-00-01", "--same-password"}, "--same-password goes with --plan"},
        {{"configure", "--plan", kState->Folder() + "/none.csv"}, "can't read the plan"},
    };
    for (const Misuse& misuse : misuses) {
        const RunResult run = Vemo(misuse.args);
        EXPECT_EQ(run.exit_code, 2) << misuse.message;
        EXPECT_NE(run.error_text.find(misuse.message), std::string::npos) << run.error_text;
    }
    AwaitSimulatorLines(sim);
    EXPECT_TRUE(sim.Events("configure", {}, mark).empty());
}

}  // namespace
