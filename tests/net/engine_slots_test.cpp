// Several endpoints at once, on lo and two veth pairs made inside the test's
// namespace: what opening a slot closes, and how a failed send ends a round.
#include "child_process.h"
#include "engine_fixture.h"
#include "private_netns.h"

namespace fl::test {
namespace {

class SlotsTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Only inside the test's own namespace: TearDown deletes what is made here.
        made_pairs_ = true;
        ASSERT_EQ(fl::test::AddVethPair("va0", "10.77.0.1/24", "vb0", "10.77.0.2/24"), "");
        ASSERT_EQ(fl::test::AddVethPair("va1", "10.77.1.1/24", "vb1", "10.77.1.2/24"), "");
        ASSERT_EQ(library_->SetNetworkDevice(0, "127.0.0.1"), 1);
        ASSERT_EQ(library_->SetNetworkDevice(1, "10.77.0.1"), 1);
        ASSERT_EQ(library_->SetNetworkDevice(2, "10.77.1.1"), 1);
    }

    void TearDown() override {
        EngineTest::TearDown();
        if (!made_pairs_) return;
        // Deleting one end removes the pair.
        (void)fl::test::RunToSuccess({"ip", "link", "del", "va0"});
        (void)fl::test::RunToSuccess({"ip", "link", "del", "va1"});
    }

    // The devices a send's datagrams left through, in the order sent.
    static std::vector<std::string> Devices(const std::vector<SentDatagram>& sent) {
        std::vector<std::string> devices;
        for (const SentDatagram& datagram : sent) devices.push_back(datagram.device);
        return devices;
    }

    bool made_pairs_ = false;
};

TEST_F(SlotsTest, EachEndpointHoldsThePortOnItsOwnDevice) {
    for (const char* device : {"lo", "va0", "va1"}) EXPECT_FALSE(PortFree(device)) << device;
    EXPECT_TRUE(PortFree("vb0"));
}

TEST_F(SlotsTest, FailedOpenAtSlotOneLeavesOnlySlotZero) {
    EXPECT_EQ(library_->SetNetworkDevice(1, "10.9.9.9"), 0);
    EXPECT_TRUE(PortFree("va0")) << "slot 1 was closed";
    EXPECT_TRUE(PortFree("va1")) << "slot 2 was closed";
    EXPECT_FALSE(PortFree("lo")) << "slot 0 stays";
    EXPECT_EQ(library_->SetNetworkDevice(2, "10.77.1.1"), 0) << "the count is 1 now";
    EXPECT_EQ(library_->SetNetworkDevice(1, "10.77.1.1"), 1);
}

TEST_F(SlotsTest, OpeningASlotClosesItAndEveryOneBehindIt) {
    ASSERT_EQ(library_->SetNetworkDevice(1, "10.77.1.1"), 1);  // va1 moves to slot 1
    EXPECT_TRUE(PortFree("va0"));
    EXPECT_FALSE(PortFree("va1"));
    BroadcastCapture capture(nullptr);
    ASSERT_TRUE(capture.Ready());
    EXPECT_EQ(library_->SendModuleScan(), 1);
    EXPECT_EQ(Devices(capture.Take()), (std::vector<std::string>{"lo", "va1"}));
}

TEST_F(SlotsTest, RequestsLeaveFromEveryEndpointInSlotOrder) {
    BroadcastCapture capture(nullptr);
    ASSERT_TRUE(capture.Ready());
    EXPECT_EQ(library_->SendModuleScan(), 1);
    const std::vector<SentDatagram> sent = capture.Take();
    EXPECT_EQ(Devices(sent), (std::vector<std::string>{"lo", "va0", "va1"}));
    ASSERT_EQ(sent.size(), 3u);
    // Each from its adapter's own address, even though every socket is a wildcard one.
    EXPECT_EQ(sent[1].source, "10.77.0.1:3250");
    EXPECT_EQ(sent[2].source, "10.77.1.1:3250");
}

TEST_F(SlotsTest, FailedSendEndsAConfigureOrWinkButNotAScan) {
    // With its device down, slot 1's sends fail.
    ASSERT_EQ(fl::test::RunToSuccess({"ip", "link", "set", "va0", "down"}), "");
    BroadcastCapture capture(nullptr);
    ASSERT_TRUE(capture.Ready());

    EXPECT_EQ(library_->SendModuleScan(), 0) << "one endpoint failed";
    EXPECT_EQ(Devices(capture.Take()), (std::vector<std::string>{"lo", "va1"}));

    ConfigureRequest request{};
    request.mac = ToMacAddress(kMacA);
    request.ip = request.sn = request.gw = request.dns1 = request.dns2 = VEMO_ADDRESS_NOT_SENT;
    request.dhcp = 1;
    EXPECT_EQ(library_->SendConfigure(&request), 1) << "a failed send is not reported";
    EXPECT_EQ(Devices(capture.Take()), std::vector<std::string>{"lo"});

    const MacAddress mac = ToMacAddress(kMacA);
    EXPECT_EQ(library_->SendWink(&mac), 1);
    EXPECT_EQ(Devices(capture.Take()), std::vector<std::string>{"lo"});
}

}  // namespace
}  // namespace fl::test
