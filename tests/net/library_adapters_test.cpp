// The library's endpoints on adapters as Linux has them: an alias address
// (label "fl-a:1"), a second address of one device, and port 3250 held by
// another program on 127.0.0.1 or on one adapter's address; and the sends
// that reach a module behind any slot, not only slot 0.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "packet_capture.h"
#include "topology.h"
#include "vemo_exports.h"

namespace {

using namespace std::chrono_literals;
using fl::test::MacText;

// How many kind-1 events the callback saw for each MAC.
class AnswerCounts {
  public:
    static void Record(std::int32_t kind, const MacAddress* mac) {
        if (kind != VEMO_EVENT_SCAN_ANSWER) return;
        std::lock_guard lock(mutex_);
        ++counts_[MacText(*mac)];
    }
    static void Clear() {
        std::lock_guard lock(mutex_);
        counts_.clear();
    }
    // Waits until every MAC of wanted was seen at least once, then settles
    // so that a second copy of an answer would have come too.
    static std::map<std::string, int> WaitFor(const std::set<std::string>& wanted) {
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < end && !AllSeen(wanted)) {
            std::this_thread::sleep_for(5ms);
        }
        std::this_thread::sleep_for(300ms);
        std::lock_guard lock(mutex_);
        return counts_;
    }

  private:
    static bool AllSeen(const std::set<std::string>& wanted) {
        std::lock_guard lock(mutex_);
        return std::all_of(wanted.begin(), wanted.end(),
                           [](const std::string& mac) { return counts_.count(mac) > 0; });
    }
    static inline std::mutex mutex_;
    static inline std::map<std::string, int> counts_;
};

// Every MAC of macs seen exactly times times.
std::map<std::string, int> Each(const std::set<std::string>& macs, int times) {
    std::map<std::string, int> counts;
    for (const std::string& mac : macs) counts[mac] = times;
    return counts;
}

std::set<std::string> Macs(const std::string& prefix, int count) {
    std::set<std::string> macs;
    for (int i = 1; i <= count; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%s-00-00-00-%02X", prefix.c_str(), i);
        macs.insert(text);
    }
    return macs;
}

// Both sets of MACs, or both MACs' counts.
template <typename Container>
Container Union(Container a, const Container& b) {
    a.insert(b.begin(), b.end());
    return a;
}

std::string IpProgram() {
    for (const char* path : {"/usr/sbin/ip", "/sbin/ip", "/usr/bin/ip", "/bin/ip"}) {
        if (access(path, X_OK) == 0) return path;
    }
    return "ip";
}

// Another program's plain UDP socket on address:3250, no sharing asked for.
class PortHolder {
  public:
    explicit PortHolder(const std::string& address)
        : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in bound{};
        bound.sin_family = AF_INET;
        bound.sin_port = htons(VEMO_PORT);
        inet_pton(AF_INET, address.c_str(), &bound.sin_addr);
        held_ =
            fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) == 0;
    }
    ~PortHolder() {
        if (fd_ >= 0) ::close(fd_);
    }
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;
    bool held() const { return held_; }

  private:
    int fd_;
    bool held_ = false;
};

class LibraryOnAdapters : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        topo_ = fl::test::Topology::Create(why);
        if (!topo_) GTEST_SKIP() << why;
        a_ = &topo_->AddSegment("a", "10.1.0");
        b_ = &topo_->AddSegment("b", "10.2.0");
        AnswerCounts::Clear();
    }

    void TearDown() override {
        vemo_.reset();  // its sockets live in the topology's host namespace
        topo_.reset();
    }

    // Adds address ("a.b.c.d/len") to the host's end of segment, labelled as
    // an alias when label is given.
    void AddHostAddress(const fl::test::Segment& segment, const std::string& address,
                        const std::string& label = {}) const {
        std::vector<std::string> argv = {IpProgram(), "addr", "add",
                                         address,     "dev",  segment.host_interface()};
        if (!label.empty()) {
            argv.push_back("label");
            argv.push_back(label);
        }
        const fl::test::RunResult result = topo_->RunInHost(argv);
        ASSERT_EQ(result.exit_code, 0) << result.error_text;
    }

    void Load() {
        vemo_ = std::make_unique<fl::test::VemoExports>();
        ASSERT_EQ(vemo_->error(), "");
        vemo_->RegisterCallBack(&AnswerCounts::Record);
    }

    std::unique_ptr<fl::test::Topology> topo_;
    fl::test::Segment* a_ = nullptr;
    fl::test::Segment* b_ = nullptr;
    std::unique_ptr<fl::test::VemoExports> vemo_;
};

TEST_F(LibraryOnAdapters, AliasAddressOpensAnEndpointOnItsDevice) {
    // As a user reaches the modules the DHCP responder placed in 10.200.1.0/24.
    ASSERT_NO_FATAL_FAILURE(AddHostAddress(*a_, "10.200.1.254/24", a_->host_interface() + ":1"));
    fl::test::SimProcess& sim =
        a_->StartSim({"--count", "2", "--mac-prefix", "02-AA", "--ip-base", "10.200.1.20"});
    std::unique_ptr<fl::test::PacketCapture> capture;
    a_->RunInside([&] { capture = std::make_unique<fl::test::PacketCapture>("eth0"); });
    Load();
    ASSERT_EQ(vemo_->SetNetworkDevice(0, "10.200.1.254"), 1);
    ASSERT_EQ(vemo_->Start(), 1);
    ASSERT_EQ(vemo_->SendModuleScan(), 1);
    EXPECT_EQ(AnswerCounts::WaitFor(Macs("02-AA", 2)), Each(Macs("02-AA", 2), 1));
    EXPECT_EQ(sim.Events("scan").size(), 1u);
    const auto seen = capture->Take(0ms);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].source, "10.200.1.254") << "the scan leaves from the alias address";
}

TEST_F(LibraryOnAdapters, SecondAddressOfADeviceReceivesEachAnswerOnceAndSendsFromItself) {
    ASSERT_NO_FATAL_FAILURE(AddHostAddress(*a_, "10.200.1.254/24"));
    fl::test::SimProcess& sim_a =
        a_->StartSim({"--count", "2", "--mac-prefix", "02-AA", "--ip-base", "10.1.0.20"});
    fl::test::SimProcess& sim_b =
        b_->StartSim({"--count", "1", "--mac-prefix", "02-BB", "--ip-base", "10.2.0.20"});
    std::unique_ptr<fl::test::PacketCapture> capture;
    a_->RunInside([&] { capture = std::make_unique<fl::test::PacketCapture>("eth0"); });
    Load();
    ASSERT_EQ(vemo_->SetNetworkDevice(0, a_->host_address().c_str()), 1);
    ASSERT_EQ(vemo_->SetNetworkDevice(1, "10.200.1.254"), 1) << "a second address of device a";
    ASSERT_EQ(vemo_->SetNetworkDevice(2, b_->host_address().c_str()), 1);
    ASSERT_EQ(vemo_->Start(), 1);
    ASSERT_EQ(vemo_->SendModuleScan(), 1);

    // Device a hears two scans (one from each address) and its modules answer
    // each; a socket per address would take every broadcast answer twice.
    const auto counts = AnswerCounts::WaitFor(Union(Macs("02-AA", 2), Macs("02-BB", 1)));
    ASSERT_EQ(sim_a.Events("scan").size(), 2u);
    EXPECT_EQ(sim_b.Events("scan").size(), 1u);
    EXPECT_EQ(counts, Union(Each(Macs("02-AA", 2), 2), Each(Macs("02-BB", 1), 1)));
    ScanResponse record;
    int queued = 0;
    while (vemo_->GetResponse(&record) == 1) ++queued;
    EXPECT_EQ(queued, 5);

    std::set<std::string> scan_sources;
    for (const fl::test::CapturedDatagram& datagram : capture->Take(0ms)) {
        if (datagram.payload == std::string("MODULE SCAN\0", 12)) {
            scan_sources.insert(datagram.source);
        }
    }
    EXPECT_EQ(scan_sources, (std::set<std::string>{a_->host_address(), "10.200.1.254"}));

    // Dropping the second address's slot keeps the device's first one whole.
    ASSERT_EQ(vemo_->SetNetworkDevice(1, b_->host_address().c_str()), 1);
    AnswerCounts::Clear();
    ASSERT_EQ(vemo_->SendModuleScan(), 1);
    EXPECT_EQ(AnswerCounts::WaitFor(Union(Macs("02-AA", 2), Macs("02-BB", 1))),
              Union(Each(Macs("02-AA", 2), 1), Each(Macs("02-BB", 1), 1)));
}

TEST_F(LibraryOnAdapters, PortHeldOnLoopbackOrOnOneAdapterFailsOnlyThatAdapter) {
    fl::test::Segment& c = topo_->AddSegment("c", "10.3.0");
    a_->StartSim({"--count", "2", "--mac-prefix", "02-AA", "--ip-base", "10.1.0.20"});
    fl::test::SimProcess& sim_b =
        b_->StartSim({"--count", "1", "--mac-prefix", "02-BB", "--ip-base", "10.2.0.20"});
    c.StartSim({"--count", "1", "--mac-prefix", "02-CC", "--ip-base", "10.3.0.20"});
    const PortHolder on_loopback("127.0.0.1");
    const PortHolder on_b(b_->host_address());
    ASSERT_TRUE(on_loopback.held());
    ASSERT_TRUE(on_b.held());

    Load();
    EXPECT_EQ(vemo_->SetNetworkDevice(0, a_->host_address().c_str()), 1);
    EXPECT_EQ(vemo_->SetNetworkDevice(1, b_->host_address().c_str()), 0) << "b's port is taken";
    EXPECT_EQ(vemo_->SetNetworkDevice(1, c.host_address().c_str()), 1);
    EXPECT_EQ(vemo_->SetNetworkDevice(2, "127.0.0.1"), 0) << "127.0.0.1:3250 is taken";
    ASSERT_EQ(vemo_->Start(), 1);
    ASSERT_EQ(vemo_->SendModuleScan(), 1);
    const std::set<std::string> reachable = Union(Macs("02-AA", 2), Macs("02-CC", 1));
    EXPECT_EQ(AnswerCounts::WaitFor(reachable), Each(reachable, 1));
    EXPECT_TRUE(sim_b.Events("scan").empty());
}

// A configure request and a wink go out from every endpoint: a send round
// that stopped after the first successful send would reach only segment a.
TEST_F(LibraryOnAdapters, ConfigureAndWinkReachModulesBehindLaterSlots) {
    fl::test::Segment& c = topo_->AddSegment("c", "10.3.0");
    fl::test::SimProcess& sim_a = a_->StartSim({"--count", "1", "--mac-prefix", "02-AA"});
    fl::test::SimProcess& sim_b = b_->StartSim({"--count", "2", "--mac-prefix", "02-BB"});
    fl::test::SimProcess& sim_c =
        c.StartSim({"--count", "2", "--mac-prefix", "02-CC", "--ip-base", "10.3.0.20"});
    Load();
    ASSERT_EQ(vemo_->SetNetworkDevice(0, a_->host_address().c_str()), 1);
    ASSERT_EQ(vemo_->SetNetworkDevice(1, b_->host_address().c_str()), 1);
    ASSERT_EQ(vemo_->SetNetworkDevice(2, c.host_address().c_str()), 1);
    ASSERT_EQ(vemo_->Start(), 1);

    const MacAddress winked = {{0x02, 0xBB, 0x00, 0x00, 0x00, 0x02}};
    EXPECT_EQ(vemo_->SendWink(&winked), 1);
    const auto wink = sim_b.WaitForEvent("wink", "02-BB-00-00-00-02", 2s);
    EXPECT_TRUE(wink) << "no wink reached the module behind slot 1";

    ConfigureRequest request;
    std::memset(&request, 0, sizeof request);
    request.mac = {{0x02, 0xCC, 0x00, 0x00, 0x00, 0x01}};
    request.ip = 0x0A03'0063;  // 10.3.0.99
    request.sn = 0xFFFF'FF00;
    request.gw = 0x0A03'0001;
    request.dhcp = 0;
    std::strcpy(request.hn, "moved");
    request.dns1 = request.dns2 = VEMO_ADDRESS_NOT_SENT;
    EXPECT_EQ(vemo_->SendConfigure(&request), 1);
    const auto configured = sim_c.WaitForEvent("configure", "02-CC-00-00-00-01", 2s);
    ASSERT_TRUE(configured) << "no configure request reached the module behind slot 2";
    EXPECT_EQ(fl::test::JsonValue(*configured, "outcome"), "reconfigured");
    EXPECT_EQ(fl::test::JsonValue(*sim_c.State("02-CC-00-00-00-01"), "ip"), "10.3.0.99");

    EXPECT_TRUE(sim_a.Events("wink").empty());
    EXPECT_TRUE(sim_c.Events("wink").empty());
    EXPECT_EQ(sim_b.Events("wink").size(), 1u);
    EXPECT_TRUE(sim_a.Events("configure").empty());
    EXPECT_TRUE(sim_b.Events("configure").empty());
}

}  // namespace
