// The topology fixture and the simulator on real veth segments, spoken to with
// plain UDP sockets.
#include "topology.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "nobody_reach.h"
#include "packet_capture.h"
#include "scratch_folder.h"
#include "udp_socket.h"

namespace {

using namespace std::chrono_literals;
using fl::test::JsonValue;

// Starts simulators in the topology's network namespaces and talks to them with raw datagrams,
// checking the answers and the state and event lines the simulators print. The usual path is a
// segment, a simulator on it, a socket on port 3250 of the host's end, a broadcast and a counted
// receive. A sender hears its own broadcast, so the expected counts include it. Further tests
// cover the fixture itself: the user that programs run as, copies for an unprivileged user,
// teardown and errors at start.
const std::string kScan("MODULE SCAN\0", 12);

// Returns what follows the colon, leading tab included: "Uid:\t65534\t..." gives "\t65534\t...".
// The colon in the prefix keeps a longer field name from matching. A process that has gone or a
// field not found gives an empty string.
std::string ProcStatusField(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0) return line.substr(field.size() + 1);
    }
    return {};
}

TEST(Topology, SimulatorAnswersAScanOnItsSegmentOnly) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::Segment& b = topo->AddSegment("b", "10.2.0");
    a.StartSim({"--count", "3", "--ip-base", "10.1.0.20"});
    fl::test::SimProcess& sim_b = b.StartSim({"--count", "1", "--mac-prefix", "02-BB"});

    // Both sockets are open before the scan goes out, so an answer straying to the second segment
    // would be waiting in on_b.
    const fl::test::UdpSocket on_a(3250, a.host_interface());
    const fl::test::UdpSocket on_b(3250, b.host_interface());
    on_a.SendBroadcast(kScan);
    const auto answers = on_a.ReceiveCount(4, 3s);  // our own scan comes back first
    ASSERT_EQ(answers.size(), 4u);
    // kScan is given its length, 12, because it ends in a zero byte: 11 characters and the
    // terminator. The echo must match with that byte included.
    EXPECT_EQ(answers[0], kScan);
    // Index 0 is the echo, so answer i has to come from module i: the answers must arrive in MAC
    // order.
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_NE(answers[i].find("mac = 02-1a-2b-3c-00-0" + std::to_string(i) + ";"),
                  std::string::npos)
            << answers[i];
        EXPECT_EQ(answers[i].back(), '\0');
    }
    EXPECT_TRUE(on_b.Receive(200ms).empty());
    EXPECT_TRUE(sim_b.Events("scan").empty());
}

TEST(Topology, ConfigureAndWinkShowInTheStateLines) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::SimProcess& sim = a.StartSim({"--count", "2", "--password", "pw"});
    const std::string mac = "02-1A-2B-3C-00-02";
    const auto before = sim.State(mac);
    ASSERT_TRUE(before);
    EXPECT_EQ(JsonValue(*before, "password_set"), "true");
    EXPECT_EQ(before->find("\"pw\""), std::string::npos);

    const fl::test::UdpSocket socket(3250, a.host_interface());
    // Taken before the send, so that the wait below looks at lines written after this point and
    // can't miss a quick one.
    std::size_t mark = sim.LineCount();
    socket.SendBroadcast(std::string("To: " + mac + ";WINK;") + '\0');
    const auto wink = sim.WaitForEvent("wink", {}, 3s, mark);
    ASSERT_TRUE(wink);
    EXPECT_EQ(JsonValue(*wink, "mac"), mac);

    mark = sim.LineCount();
    socket.SendBroadcast("Configure: " + mac + ";Password: pw;IP = 192.168.0.99;HN = moved;" +
                         '\0');
    const auto replies = socket.ReceiveCount(3, 3s);  // wink and configure echo, then the reply
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[2], "Reconfigured: " + mac + '\0');
    const auto done = sim.WaitForEvent("configure", mac, 3s, mark);
    ASSERT_TRUE(done);
    EXPECT_EQ(JsonValue(*done, "outcome"), "reconfigured");
    const auto state = sim.State(mac);
    ASSERT_TRUE(state);
    EXPECT_EQ(JsonValue(*state, "ip"), "192.168.0.99");
    EXPECT_EQ(JsonValue(*state, "hn"), "moved");
    // The module not addressed keeps the name it started with.
    EXPECT_EQ(JsonValue(*sim.State("02-1A-2B-3C-00-01"), "hn"), "module-1");

    mark = sim.LineCount();
    // Differs from the real password in case alone, so the comparison has to be case-sensitive.
    socket.SendBroadcast("Configure: " + mac + ";Password: PW;HN = again;" + '\0');
    const auto refused = sim.WaitForEvent("configure", mac, 3s, mark);
    ASSERT_TRUE(refused);
    EXPECT_EQ(JsonValue(*refused, "outcome"), "invalid_password");

    // SIGTERM ends it cleanly (a sanitizer build would report here).
    EXPECT_EQ(sim.Stop(), 0) << sim.process().ErrorText();
}

// With two interfaces in its namespace the simulator answers through the one
// the scan came in on.
TEST(Topology, SimulatorAnswersOutOfTheArrivalInterface) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::Segment& b = topo->AddSegment("b", "10.2.0");
    // Runs in the host's namespace, where both segments have an interface. The test's own sockets
    // therefore go to the far ends.
    auto sim = topo->SpawnInHost({fl::test::SimulatorPath(), "--state-json"}, {.as_nobody = true});
    ASSERT_TRUE(sim->WaitForLine(
        [](const std::string& l) { return JsonValue(l, "event") == "ready"; }, 5s));

    // Pointers, because the objects are made inside the lambdas and used after them. A socket
    // stays in the namespace it was created in, even once the thread has left it.
    std::unique_ptr<fl::test::UdpSocket> peer_a;
    std::unique_ptr<fl::test::PacketCapture> capture_b;
    a.RunInside([&] { peer_a = std::make_unique<fl::test::UdpSocket>(3250, "eth0"); });
    b.RunInside([&] { capture_b = std::make_unique<fl::test::PacketCapture>("eth0"); });
    peer_a->SendBroadcast(kScan);
    const auto answers = peer_a->ReceiveCount(2, 3s);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_NE(answers[1].find("protocol version = 1.2;"), std::string::npos);
    EXPECT_TRUE(capture_b->Take(200ms).empty());
}

TEST(Topology, SimulatorsAndProgramsRunAsNobody) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::test::SimProcess& sim = a.StartSim({});
    // The line lists four user IDs; the first six characters are the tab and the five digits of
    // the real one.
    EXPECT_EQ(ProcStatusField(sim.process().pid(), "Uid").substr(0, 6), "\t65534");
    EXPECT_EQ(ProcStatusField(sim.process().pid(), "CapEff"), "\t0000000000000000");

    const auto id = topo->RunInHost({"/usr/bin/id", "-u"}, {.as_nobody = true});
    ASSERT_EQ(id.exit_code, 0) << id.error_text;
    ASSERT_EQ(id.lines.size(), 1u);
    EXPECT_EQ(id.lines[0], "65534");
    const auto missing = topo->RunInHost({"/nonexistent/program"});
    // 127 is the shell's status for a command that was not found.
    EXPECT_EQ(missing.exit_code, 127);
}

// A build inside a folder that only its owner may enter, as a clone in a home
// made by Debian's adduser: what runs as nobody runs from a copy it can reach,
// and the library beside a program comes along.
TEST(Topology, ProgramsInAFolderNobodyCantEnterRunFromACopy) {
    FL_TOPOLOGY_OR_SKIP(topo);
    const fl::test::ScratchFolder folder("fl-private");  // 0700, root's
    ASSERT_FALSE(folder.path().empty());
    const std::filesystem::path& private_folder = folder.path();
    const std::filesystem::path program = private_folder / "id";
    std::filesystem::copy_file("/usr/bin/id", program);
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // another process reads it.
    std::ofstream(private_folder / "libvemo.so.2") << "library";
    std::ofstream(private_folder / "data") << "read me";

    // Proves the premise: if nobody could reach the program here, the rest would pass without a
    // copy being needed.
    const auto direct =
        fl::test::RunProgram({"/usr/bin/test", "-x", program.string()}, {.as_nobody = true});
    EXPECT_EQ(direct.exit_code, 1) << "nobody can reach " << program;

    const auto id = topo->RunInHost({program.string(), "-u"}, {.as_nobody = true});
    ASSERT_EQ(id.exit_code, 0) << id.error_text;
    ASSERT_EQ(id.lines.size(), 1u);
    EXPECT_EQ(id.lines[0], "65534");

    const std::string copy = fl::test::ProgramForNobody(program.string());
    EXPECT_NE(copy, program.string());
    const std::filesystem::path library =
        std::filesystem::path(copy).parent_path() / "libvemo.so.2";
    const std::string file = fl::test::FileForNobody((private_folder / "data").string());
    for (const std::string& readable : {library.string(), file}) {
        const auto read = fl::test::RunProgram({"/usr/bin/cat", readable}, {.as_nobody = true});
        EXPECT_EQ(read.exit_code, 0) << readable << ": " << read.error_text;
    }
    // Nobody may read and run the copies, not change them.
    const auto write = fl::test::RunProgram({"/usr/bin/touch", copy}, {.as_nobody = true});
    EXPECT_NE(write.exit_code, 0);
    // What nobody reaches already is used where it lies.
    EXPECT_EQ(fl::test::ProgramForNobody("/usr/bin/id"), "/usr/bin/id");
}

TEST(Topology, TearsDownEverything) {
    // Kept outside the block, since the segment and the simulator end with the topology at its
    // closing brace.
    std::string netns_name;
    pid_t sim_pid = 0;
    {
        FL_TOPOLOGY_OR_SKIP(topo);
        fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
        netns_name = a.netns_name();
        sim_pid = a.StartSim({}).process().pid();
        struct stat info {};
        ASSERT_EQ(stat(("/run/netns/" + netns_name).c_str(), &info), 0);
    }
    struct stat info {};
    EXPECT_NE(stat(("/run/netns/" + netns_name).c_str(), &info), 0);
    // Signal 0 sends nothing and only tests whether the process exists. A dead child not yet
    // waited for would still count as existing, so this checks the reaping too.
    EXPECT_NE(kill(sim_pid, 0), 0);
    // The thread is back in its own namespace: no fl- interface is visible.
    std::ifstream devices("/proc/net/dev");
    for (std::string line; std::getline(devices, line);) {
        EXPECT_EQ(line.find("fl-a:"), std::string::npos) << line;
    }
}

TEST(Topology, BadSimulatorArgumentsAreReported) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    try {
        a.StartSim({"--seed", "x"});
        // Reached only when StartSim did not throw, which is the failure.
        ADD_FAILURE() << "a simulator with a one-character seed started";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("--seed"), std::string::npos) << error.what();
    }
}

}  // namespace

namespace {

// Thousands of modules behind one simulator: every answer to one scan arrives.
TEST(Topology, SimulatorSendsAWholeBurstWithoutLoss) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    constexpr std::size_t kModules = 5000;
    // 5000 addresses don't fit a /24 with its 254 hosts, hence the 16-bit mask.
    a.StartSim(
        {"--count", std::to_string(kModules), "--ip-base", "10.1.1.1", "--mask", "255.255.0.0"});
    const fl::test::UdpSocket socket(3250, a.host_interface());
    socket.SendBroadcast(kScan);
    const auto answers = socket.ReceiveCount(kModules + 1, 20s);
    EXPECT_EQ(answers.size(), kModules + 1);
    std::set<std::string> macs;
    for (const std::string& answer : answers) {
        // "mac = " is 6 characters and a MAC 17. The echoed scan has no such field and is passed
        // over. The set counts different modules, so a doubled answer can't make up for a lost
        // one.
        const std::size_t at = answer.find("mac = ");
        if (at != std::string::npos) macs.insert(answer.substr(at + 6, 17));
    }
    EXPECT_EQ(macs.size(), kModules);
}

}  // namespace

namespace {

// Simulators share a segment's port 3250; each hears the scan. An answer
// delay holds the answers back by at least that long.
TEST(Topology, SimulatorsShareASegmentAndDelayTheirAnswers) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    a.StartSim({"--mac-prefix", "02-AA", "--answer-delay-ms", "150"});
    a.StartSim({"--mac-prefix", "02-BB", "--answer-delay-ms", "150", "--no-ip"});
    const fl::test::UdpSocket socket(3250, a.host_interface());
    // Read before the send, so the measured time can't come out shorter than the delay. Only a
    // lower bound is checked, which a busy machine can't break.
    const auto sent = std::chrono::steady_clock::now();
    socket.SendBroadcast(kScan);
    ASSERT_EQ(socket.ReceiveCount(1, 1s).size(), 1u);  // our own scan
    const auto answers = socket.ReceiveCount(2, 3s);
    const auto elapsed = std::chrono::steady_clock::now() - sent;
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_GE(elapsed, 150ms);
    // The two answers may come in either order, so they are told apart by prefix. Comparing
    // addresses below then picks the other one.
    const std::string& from_b =
        answers[0].find("02-bb") != std::string::npos ? answers[0] : answers[1];
    const std::string& from_a = &from_b == &answers[0] ? answers[1] : answers[0];
    EXPECT_NE(from_a.find("mac = 02-aa-00-00-00-01;ip = 192.168.0.20;"), std::string::npos)
        << from_a;
    // Started without an IP address, this one goes from mac straight to sn: the field is left out,
    // not sent empty.
    EXPECT_NE(from_b.find("mac = 02-bb-00-00-00-01;sn = "), std::string::npos) << from_b;
}

}  // namespace
