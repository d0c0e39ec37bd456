// The endpoint table: slots filled from 0 without gaps, what opening a slot
// closes, and which sockets the endpoints are.
#include <grp.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "engine_fixture.h"

namespace fl::test {
namespace {

using EndpointTest = EngineTest;

// An endpoint still at slot 0 is shown by an answer reaching it.
void ExpectSlotZeroReceives(fl::test::VemoExports& library, const AnswerSender& modules) {
    ASSERT_EQ(library.Start(), 1);
    modules.Send(ScanAnswer(kMacA, "still-there"));
    EXPECT_EQ(EventLog::WaitFor(1), (std::vector<Event>{{VEMO_EVENT_SCAN_ANSWER, kMacA}}));
}

TEST_F(EndpointTest, LoadOpensSlotZeroOnAnyAddressAndUnloadClosesIt) {
    EXPECT_FALSE(PortFree());
    EXPECT_FALSE(PortFree("lo"));
    // Untied, its broadcast would follow a default route, and this namespace has none.
    EXPECT_EQ(library_->SendModuleScan(), 0);
    library_.reset();
    EXPECT_TRUE(PortFree());
}

TEST_F(EndpointTest, RefusedOpensKeepSlotZero) {
    const struct {
        std::uint32_t slot;
        const char* address;
        const char* why;
    } cases[] = {
        {64, nullptr, "slot 64 is past the table"},
        {0xFFFFFFFFu, "127.0.0.1", "slot far past the table"},
        {2, nullptr, "slot 2 would leave a gap after the one endpoint"},
        {1, "10.9.9.9", "no interface holds the address"},
        {1, "not an address", "the text is no address"},
        {1, "127.0.0.1", "port 3250 is held on lo by slot 0's untied socket"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(library_->SetNetworkDevice(c.slot, c.address), 0) << c.why;
    }
    ExpectSlotZeroReceives(*library_, *modules_);
}

TEST_F(EndpointTest, FailedOpenAtSlotZeroLeavesNoEndpoint) {
    EXPECT_EQ(library_->SetNetworkDevice(0, "10.9.9.9"), 0);
    EXPECT_TRUE(PortFree());
    // With no endpoint a scan reaches nobody and that counts as success.
    EXPECT_EQ(library_->SendModuleScan(), 1);
    EXPECT_EQ(library_->SetNetworkDevice(1, nullptr), 0) << "slot 1 with the table empty";
    EXPECT_EQ(library_->SetNetworkDevice(0, nullptr), 1);
    EXPECT_FALSE(PortFree());
}

TEST_F(EndpointTest, AddressOfAnAdapterTiesTheEndpointToItsDevice) {
    BroadcastCapture capture;
    ASSERT_TRUE(capture.Ready());
    ASSERT_EQ(library_->SetNetworkDevice(0, "127.0.0.1"), 1);
    // Tied to lo, a broadcast leaves through lo from the adapter's address.
    EXPECT_EQ(library_->SendModuleScan(), 1);
    const std::vector<SentDatagram> sent = capture.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].source, "127.0.0.1:3250");
    ExpectSlotZeroReceives(*library_, *modules_);
}

TEST_F(EndpointTest, SlotZeroWithoutAddressReplacesTheEndpoint) {
    BroadcastCapture capture;
    ASSERT_TRUE(capture.Ready());
    ASSERT_EQ(library_->SetNetworkDevice(0, "127.0.0.1"), 1);
    ASSERT_EQ(library_->SetNetworkDevice(0, nullptr), 1);
    EXPECT_EQ(library_->SendModuleScan(), 0);  // untied again: no route for the broadcast
    ASSERT_EQ(library_->SetNetworkDevice(0, "0.0.0.0"), 1);  // the any address in text
    EXPECT_EQ(library_->SendModuleScan(), 0);
    EXPECT_TRUE(capture.Take().empty());
    ExpectSlotZeroReceives(*library_, *modules_);
}

TEST_F(EndpointTest, EndpointsCanBeReplacedWhileTheEngineRuns) {
    ASSERT_EQ(library_->Start(), 1);
    for (int round = 0; round < 40; ++round) {
        // Each replacement binds the port its predecessor held a moment ago,
        // while the receive thread waits on that predecessor.
        ASSERT_EQ(library_->SetNetworkDevice(0, round % 2 == 0 ? "127.0.0.1" : nullptr), 1)
            << "round " << round;
        Mac mac = kMacB;
        mac[5] = static_cast<std::uint8_t>(round);
        modules_->Send(ScanAnswer(mac, "replaced"));
        const std::vector<Event> events = EventLog::WaitFor(static_cast<std::size_t>(round) + 1);
        ASSERT_EQ(events.size(), static_cast<std::size_t>(round) + 1);
        EXPECT_EQ(events.back().mac, mac);
    }
}

// The calling thread without CAP_NET_ADMIN in its effective set for its
// lifetime, as an ordinary user runs (capabilities are per thread on Linux).
class WithoutNetAdmin {
  public:
    WithoutNetAdmin() {
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[CAP_NET_ADMIN / 32].effective &= ~(1u << (CAP_NET_ADMIN % 32));
        dropped_ = syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~WithoutNetAdmin() {
        if (dropped_) (void)syscall(SYS_capset, &header_, saved_);
    }
    WithoutNetAdmin(const WithoutNetAdmin&) = delete;
    WithoutNetAdmin& operator=(const WithoutNetAdmin&) = delete;
    bool dropped() const { return dropped_; }

  private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool dropped_ = false;
};

int RmemMax() {
    std::ifstream in("/proc/sys/net/core/rmem_max");
    int value = 0;
    in >> value;
    return value;
}

TEST_F(EndpointTest, ReceiveBufferIsForcedPastTheCapWhereAllowedAndReadBack) {
    // The endpoint opened at load, by a process with CAP_NET_ADMIN: forced,
    // the kernel reports twice the 8 MiB asked for, whatever the cap.
    EXPECT_EQ(library_->GetReceiveBufferSize(), 2 * VEMO_RECEIVE_BUFFER_WANTED);
    {
        const WithoutNetAdmin ordinary_user;
        ASSERT_TRUE(ordinary_user.dropped());
        ASSERT_EQ(library_->SetNetworkDevice(0, "127.0.0.1"), 1);
    }
    // Without it the request falls back to SO_RCVBUF, capped at rmem_max.
    const int cap = RmemMax();
    ASSERT_GT(cap, 0);
    EXPECT_EQ(library_->GetReceiveBufferSize(), 2 * std::min(cap, VEMO_RECEIVE_BUFFER_WANTED));
    ExpectSlotZeroReceives(*library_, *modules_);

    EXPECT_EQ(library_->SetNetworkDevice(0, "10.9.9.9"), 0);
    EXPECT_EQ(library_->GetReceiveBufferSize(), 0) << "no endpoint is open";
}

TEST_F(EndpointTest, AdapterEndpointNeedsNoPrivilege) {
    library_.reset();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Loaded while still root (the build folder may not be readable by
        // nobody), then as nobody with no capability left: tie to lo, send.
        fl::test::VemoExports unprivileged;
        if (!unprivileged.error().empty()) _exit(11);
        constexpr gid_t kNobody = 65534;
        if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
            setresuid(kNobody, kNobody, kNobody) != 0) {
            _exit(10);
        }
        if (unprivileged.SetNetworkDevice(0, "127.0.0.1") != 1) _exit(12);
        if (unprivileged.SendModuleScan() != 1) _exit(13);
        _exit(0);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "10 dropping privilege, 11 loading, 12 opening, 13 sending";
}

}  // namespace
}  // namespace fl::test
