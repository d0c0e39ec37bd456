// The DHCP responder against real DHCP clients (busybox udhcpc, ISC dhclient)
// on veth segments of a namespace topology.
#include "dhcp/dhcp_responder.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <stop_token>
#include <string>
#include <system_error>
#include <thread>

#include "dhcp_request.h"
#include "topology.h"
#include "udp_socket.h"

namespace {

using namespace std::chrono_literals;

// The family's prefix is a build constant; these tests use the default one.
constexpr const char* kFamilyMac = "02:1a:2b:3c:4d:2a";
// Differs from the family's address only in its second and third bytes, so a refusal can't come
// from the last three. The last byte, 2a, is 42 in decimal, the same number that ends the leased
// address 10.200.1.42.
constexpr const char* kForeignMac = "02:00:00:3c:4d:2a";

// A scratch directory that lives as long as the object. If it couldn't be created, path() is
// empty, which the fixture checks before a test uses it.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = ::testing::TempDir() + "dhcp_net_XXXXXX";
        // mkdtemp writes the chosen name over the X's in place, so it needs the string's own
        // writable buffer. path_ is set only once the directory exists.
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code error;
        // The error_code overload reports failure without throwing, since an exception leaving a
        // destructor would end the test program.
        if (!path_.empty()) std::filesystem::remove_all(path_, error);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

std::string ReadFile(const std::string& path) {
    // A file that doesn't exist reads as an empty string. The tests rely on this: a client that
    // never bound leaves no output file.
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteScript(const std::string& path, const std::string& body) {
    // The temporary stream closes at the end of this statement, so the script is complete and no
    // longer open for writing when a client runs it. The closing exit 0 reports success for events
    // the body ignores too.
    std::ofstream(path) << "#!/bin/sh\n" << body << "exit 0\n";
    chmod(path.c_str(), 0700);
}

std::string ClientAddresses(fl::test::Segment& segment) {
    std::string text;
    for (const std::string& line :
         segment.Run({"/usr/sbin/ip", "-4", "-o", "addr", "show", "dev", "eth0"}).lines) {
        text += line + "\n";
    }
    return text;
}

// udhcpc calls its script with the event as $1 and the lease in variables.
std::string RunUdhcpc(fl::test::Segment& segment, const TempFolder& folder, const char* tries) {
    const std::string out = folder.path() + "/udhcpc.out";
    const std::string script = folder.path() + "/udhcpc.script";
    // The output is appended, so a second bind or a renewal would add a line and fail the callers'
    // exact comparison. $ip and the other variables are expanded by the shell when the event
    // arrives; only the output path is filled in here.
    WriteScript(script,
                "case \"$1\" in bound|renew)\n"
                "  echo \"$1 ip=$ip subnet=$subnet serverid=$serverid lease=$lease\" >> '" +
                    out +
                    "'\n"
                    "  /usr/sbin/ip addr add \"$ip/$subnet\" dev \"$interface\" ;;\n"
                    "esac\n");
    // -q ends the client once it has a lease and -n ends it when its tries run out, so it finishes
    // by itself either way. The 20 seconds only bound a client that hangs.
    const fl::test::RunResult result =
        segment.Run({"/usr/bin/busybox", "udhcpc", "-i", "eth0", "-f", "-q", "-n", "-t", tries,
                     "-T", "1", "-A", "1", "-s", script},
                    false, 20s);
    EXPECT_FALSE(result.timed_out);
    return ReadFile(out);
}

// A topology of the test's own (skipped without one) and a scratch folder.
class DhcpResponderNet : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        topo_ = fl::test::Topology::Create(why);
        // The skip returns from SetUp and keeps the test body from running, so the bodies can use
        // topo_ without checking it.
        if (!topo_) GTEST_SKIP() << why;
        ASSERT_FALSE(folder_.path().empty());
    }

    std::unique_ptr<fl::test::Topology> topo_;
    TempFolder folder_;
};

TEST_F(DhcpResponderNet, BusyboxClientOfTheFamilyBindsItsAddress) {
    fl::test::Segment& segment = topo_->AddSegment("d", "10.77.0");
    segment.PrepareDhcpClient(kFamilyMac);
    fl::DhcpResponder responder;
    ASSERT_TRUE(responder.Start());

    const std::string lease = RunUdhcpc(segment, folder_, "5");
    // The server identifier is the host's .1 address on the segment, while the leased address lies
    // outside the segment's 10.77.0 range. 86400 seconds is one day.
    EXPECT_EQ(lease, "bound ip=10.200.1.42 subnet=255.255.255.0 serverid=10.77.0.1 lease=86400\n");
    EXPECT_NE(ClientAddresses(segment).find("inet 10.200.1.42/24"), std::string::npos);
}

TEST_F(DhcpResponderNet, IscClientOfTheFamilyBindsItsAddress) {
    fl::test::Segment& segment = topo_->AddSegment("d", "10.77.0");
    segment.PrepareDhcpClient(kFamilyMac);
    fl::DhcpResponder responder;
    ASSERT_TRUE(responder.Start());

    // Its own configuration, lease and pid files, and a script that only
    // reports and sets the address: nothing of the machine's is touched.
    const std::string& dir = folder_.path();
    const std::string out = dir + "/dhclient.out";
    std::ofstream(dir + "/dhclient.conf") << "";
    WriteScript(dir + "/dhclient.script",
                "case \"$reason\" in BOUND|RENEW|REBOOT)\n"
                "  echo \"$reason ip=$new_ip_address subnet=$new_subnet_mask "
                "serverid=$new_dhcp_server_identifier lease=$new_dhcp_lease_time\" >> '" +
                    out +
                    "'\n"
                    "  /usr/sbin/ip addr add \"$new_ip_address/$new_subnet_mask\" dev "
                    "\"$interface\" ;;\n"
                    "esac\n");
    // Unlike udhcpc with -q, this client stays in the foreground after binding, so it is spawned
    // and its script's output is polled.
    fl::test::ChildProcess& client =
        segment.Spawn({"/usr/sbin/dhclient", "-4", "-d", "-1", "-cf", dir + "/dhclient.conf", "-lf",
                       dir + "/dhclient.leases", "-pf", dir + "/dhclient.pid", "-sf",
                       dir + "/dhclient.script", "eth0"});
    std::string lease;
    // Looks every 100 ms, at most 200 times, and ends early once the script has written something.
    for (auto waited = 0ms; waited < 20s && lease.empty(); waited += 100ms) {
        std::this_thread::sleep_for(100ms);
        lease = ReadFile(out);
    }
    client.Stop();
    EXPECT_EQ(lease, "BOUND ip=10.200.1.42 subnet=255.255.255.0 serverid=10.77.0.1 lease=86400\n")
        << client.ErrorText();
    EXPECT_NE(ClientAddresses(segment).find("inet 10.200.1.42/24"), std::string::npos);
}

TEST_F(DhcpResponderNet, EmptyAndOversizedDatagramsDoNotHoldUpTheNextRequest) {
    fl::test::Segment& segment = topo_->AddSegment("d", "10.77.0");
    segment.PrepareDhcpClient(kFamilyMac);
    fl::DhcpResponder responder;
    ASSERT_TRUE(responder.Start());

    // Queued before the client's requests, on the host's own loopback.
    const int sender = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(sender, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(67);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::string oversized(3000, 'x');
    for (int i = 0; i < 3; ++i) {
        // An empty UDP datagram is really delivered: the receiver sees a length of 0, which for
        // UDP doesn't mean the end of a stream.
        ASSERT_EQ(sendto(sender, "", 0, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0);
        ASSERT_EQ(sendto(sender, oversized.data(), oversized.size(), 0,
                         reinterpret_cast<const sockaddr*>(&to), sizeof to),
                  static_cast<ssize_t>(oversized.size()));
    }
    close(sender);

    const std::string lease = RunUdhcpc(segment, folder_, "5");
    EXPECT_EQ(lease, "bound ip=10.200.1.42 subnet=255.255.255.0 serverid=10.77.0.1 lease=86400\n");
}

TEST_F(DhcpResponderNet, ClientOutsideTheFamilyGetsNothing) {
    fl::test::Segment& segment = topo_->AddSegment("d", "10.77.0");
    segment.PrepareDhcpClient(kForeignMac);
    fl::DhcpResponder responder;
    ASSERT_TRUE(responder.Start());

    // An empty result means the script never saw a bound or renew event. Two tries keep the wait
    // short, because this client is expected to use them up.
    EXPECT_EQ(RunUdhcpc(segment, folder_, "2"), "");
    EXPECT_EQ(ClientAddresses(segment).find("inet "), std::string::npos);
}

TEST_F(DhcpResponderNet, ReplyLeavesThroughTheAdapterTheRequestCameIn) {
    // A second segment, added first and without a client, so that the responder has more than one
    // adapter to choose from.
    topo_->AddSegment("a", "10.61.0");
    fl::test::Segment& b = topo_->AddSegment("b", "10.62.0");
    b.PrepareDhcpClient(kFamilyMac);
    fl::DhcpResponder responder;
    ASSERT_TRUE(responder.Start());

    // The host has no default route: a reply that did not name its adapter
    // would not leave at all.
    const std::string lease = RunUdhcpc(b, folder_, "5");
    EXPECT_EQ(lease, "bound ip=10.200.1.42 subnet=255.255.255.0 serverid=10.62.0.1 lease=86400\n");
}

// Two modules whose MACs end alike, on two segments: the second is given the
// next address up, not the one the first holds.
TEST_F(DhcpResponderNet, TwoClientsWhoseMacsEndAlikeBindTwoAddresses) {
    fl::test::Segment& first = topo_->AddSegment("d", "10.77.0");
    fl::test::Segment& second = topo_->AddSegment("e", "10.78.0");
    first.PrepareDhcpClient("02:1a:2b:3c:4d:05");
    second.PrepareDhcpClient("02:1a:2b:3c:99:05");
    fl::DhcpResponder responder;
    ASSERT_TRUE(responder.Start());

    TempFolder secondFolder;
    EXPECT_EQ(RunUdhcpc(first, folder_, "5"),
              "bound ip=10.200.1.5 subnet=255.255.255.0 serverid=10.77.0.1 lease=86400\n");
    EXPECT_EQ(RunUdhcpc(second, secondFolder, "5"),
              "bound ip=10.200.1.6 subnet=255.255.255.0 serverid=10.78.0.1 lease=86400\n");
}

// The responder's adapter in the modules' subnet at 10.200.1.1: a MAC ending
// in 01, 00 or FF is given neither that address nor the subnet's network or
// broadcast address, nor one given to another of them.
TEST_F(DhcpResponderNet, NoClientIsGivenTheAdaptersNetworkOrBroadcastAddress) {
    fl::test::Segment& segment = topo_->AddSegment("r", "10.200.1");
    fl::DhcpResponder responder;
    ASSERT_TRUE(responder.Start());
    std::string bound;
    for (const char* mac : {"02:1a:2b:3c:4d:01", "02:1a:2b:3c:4d:00", "02:1a:2b:3c:4d:ff"}) {
        segment.PrepareDhcpClient(mac);
        TempFolder folder;
        bound += RunUdhcpc(segment, folder, "5");
    }
    EXPECT_EQ(bound,
              "bound ip=10.200.1.2 subnet=255.255.255.0 serverid=10.200.1.1 lease=86400\n"
              "bound ip=10.200.1.3 subnet=255.255.255.0 serverid=10.200.1.1 lease=86400\n"
              "bound ip=10.200.1.4 subnet=255.255.255.0 serverid=10.200.1.1 lease=86400\n");
}

// A cabinet switched on at once: every module's DISCOVER is answered within
// the first retry time of a client (udhcpc waits 3 s), each with an address
// of its own.
TEST_F(DhcpResponderNet, ManyRequestsAtOnceAreAllAnswered) {
    constexpr int kClients = 200;
    fl::test::Segment& segment = topo_->AddSegment("d", "10.77.0");
    const fl::test::DhcpClientPort port(segment);
    fl::DhcpResponder responder;
    ASSERT_TRUE(responder.Start());

    for (int i = 0; i < kClients; ++i) {
        const std::array<std::uint8_t, 6> mac{
            0x02, 0x1A, 0x2B, 0x3C, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i + 1)};
        ASSERT_TRUE(
            port.Send(fl::test::DhcpDiscoverFor(mac, 0x1000u + static_cast<std::uint32_t>(i))))
            << "request " << i;
    }
    std::map<std::uint32_t, fl::test::DhcpReplySeen> offers;  // by xid
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while (offers.size() < kClients && std::chrono::steady_clock::now() < deadline) {
        const auto datagram = port.Receive(100ms);
        if (!datagram) continue;
        const auto reply = fl::test::ReadDhcpReply(*datagram);
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(reply->messageType, 2) << "an OFFER to xid " << reply->xid;
        EXPECT_TRUE(offers.emplace(reply->xid, *reply).second)
            << "two replies to xid " << reply->xid;
    }
    ASSERT_EQ(offers.size(), static_cast<std::size_t>(kClients)) << "waited 3 s for every OFFER";
    std::set<std::array<std::uint8_t, 4>> addresses;
    for (const auto& [xid, offer] : offers) {
        const int i = static_cast<int>(xid) - 0x1000;
        EXPECT_EQ(offer.client[4], i) << "xid " << xid;
        EXPECT_EQ(offer.yiaddr,
                  (std::array<std::uint8_t, 4>{10, 200, 1, static_cast<std::uint8_t>(i + 1)}))
            << "each module its own MAC's address";
        addresses.insert(offer.yiaddr);
    }
    EXPECT_EQ(addresses.size(), static_cast<std::size_t>(kClients));
}

// Stop returns while the worker waits for requests and while a flood keeps it
// answering; either way the port is free afterwards. The wait has a bound far
// past the 50 ms a stop may take, so a late scheduler can't fail it; the
// stop's own time is measured by dhcp_bench.
class DhcpResponderStop : public DhcpResponderNet, public ::testing::WithParamInterface<bool> {};

TEST_P(DhcpResponderStop, StopEndsTheWorkerAndFreesThePort) {
    const bool flooded = GetParam();
    fl::test::Segment& segment = topo_->AddSegment("d", "10.77.0");
    const fl::test::DhcpClientPort port(segment);
    auto responder = std::make_unique<fl::DhcpResponder>();
    ASSERT_TRUE(responder->Start());

    // Ended by a stop request (also when the test returns early) or its own deadline.
    std::jthread flood;
    if (flooded) {
        flood = std::jthread([&port](const std::stop_token& stop) {
            const auto deadline = std::chrono::steady_clock::now() + 20s;
            const auto request = fl::test::DhcpDiscoverFor({0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x2A}, 7);
            while (!stop.stop_requested() && std::chrono::steady_clock::now() < deadline) {
                (void)port.Send(request);
            }
        });
        // The worker is busy answering before it is told to stop.
        int answered = 0;
        const auto busy = std::chrono::steady_clock::now() + 5s;
        while (answered < 1000 && std::chrono::steady_clock::now() < busy) {
            if (port.Receive(100ms)) ++answered;
        }
        ASSERT_EQ(answered, 1000) << "waited 5 s for the flood to be answered";
    } else {
        // The worker waits for a request: one answered, then nothing.
        ASSERT_TRUE(port.Send(fl::test::DhcpDiscoverFor({0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x2A}, 7)));
        ASSERT_TRUE(port.Receive(3s).has_value()) << "waited 3 s for an OFFER";
        std::this_thread::sleep_for(100ms);
    }

    std::promise<void> stopped;
    std::future<void> done = stopped.get_future();
    std::thread stopper([&] {
        responder->Stop();
        stopped.set_value();
    });
    const bool prompt = done.wait_for(1s) == std::future_status::ready;
    flood.request_stop();
    if (flood.joinable()) flood.join();
    if (!prompt) {
        // A worker that missed the stop may still be woken by a request.
        ADD_FAILURE() << "waited 1 s for Stop to return " << (flooded ? "under a flood" : "idle");
        (void)port.Send(fl::test::DhcpDiscoverFor({0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x2B}, 8));
        if (done.wait_for(5s) != std::future_status::ready) {
            std::fprintf(stderr, "Stop never returned\n");
            std::abort();
        }
    }
    stopper.join();
    EXPECT_FALSE(responder->IsEnabled());
    responder.reset();
    port.Discard();

    fl::DhcpResponder next;
    EXPECT_TRUE(next.Start()) << "port 67 free after the stop";
}

INSTANTIATE_TEST_SUITE_P(IdleAndFlooded, DhcpResponderStop, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "Flooded" : "Idle";
                         });

TEST_F(DhcpResponderNet, PortTakenFailsTheOpenButTheResponderCountsAsOn) {
    // Held by pointer so that the port can be released halfway through the test.
    auto holder = std::make_unique<fl::test::UdpSocket>(67);

    fl::DhcpResponder responder;
    EXPECT_FALSE(responder.Start());
    // Enabled records that the responder was switched on, not that it has the port: it stays true
    // after the failed start until Stop clears it.
    EXPECT_TRUE(responder.IsEnabled());
    responder.Stop();
    EXPECT_FALSE(responder.IsEnabled());

    // Once the port is free, the next start has it; stopping frees it again.
    holder.reset();
    EXPECT_TRUE(responder.Start());
    EXPECT_TRUE(responder.Start()) << "starting again while on changes nothing";
    responder.Stop();
    fl::DhcpResponder other;
    // A second responder can open port 67 only if the first one's Stop let go of it.
    EXPECT_TRUE(other.Start());
}

}  // namespace
