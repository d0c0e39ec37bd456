// What the three sends put on the wire, seen leaving through lo.
#include <cstring>
#include <string>

#include "engine_fixture.h"

namespace fl::test {
namespace {

// Ties slot 0 to lo and empties the capture before each test, so a datagram taken later comes from
// that test's own sends.
class SendTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before the library is used.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(capture_.Ready());
        ASSERT_EQ(library_->SetNetworkDevice(0, "127.0.0.1"), 1);
        (void)capture_.Take();
    }

    // The one datagram a send put out, as a module would receive it.
    std::string OnlyPayload() {
        // Taking also empties the capture, so a test can call this once per send. The size is
        // checked before sent[0] is read.
        const std::vector<SentDatagram> sent = capture_.Take();
        if (sent.size() != 1) {
            ADD_FAILURE() << sent.size() << " datagrams sent";
            return {};
        }
        EXPECT_EQ(sent[0].source, "127.0.0.1:3250");
        EXPECT_EQ(sent[0].destination, "255.255.255.255:3250");
        return sent[0].payload;
    }

    BroadcastCapture capture_;
};

// Addresses are numbers with the first octet highest: 0xC0A80014 is C0.A8.00.14, or 192.168.0.20.
// The unsent dns2 must leave no DNS2 field in the text.
ConfigureRequest ExampleRequest() {
    ConfigureRequest request{};
    request.mac = ToMacAddress(kMacA);
    request.change_password = 0;
    request.ip = 0xC0A80014u;
    request.sn = 0xFFFFFF00u;
    request.gw = 0xC0A80001u;
    request.dhcp = 0;
    std::strcpy(request.hn, "line3");
    request.dns1 = 0xC0A80001u;
    request.dns2 = VEMO_ADDRESS_NOT_SENT;
    return request;
}

TEST_F(SendTest, ScanIsTheTextAndItsZeroByte) {
    EXPECT_EQ(library_->SendModuleScan(), 1);
    // The explicit length keeps the zero byte, at which a plain literal would end: 11 characters
    // plus 1 is 12.
    EXPECT_EQ(OnlyPayload(), std::string("MODULE SCAN\0", 12));
}

TEST_F(SendTest, WinkNamesTheModule) {
    const MacAddress mac = ToMacAddress(kMacA);
    EXPECT_EQ(library_->SendWink(&mac), 1);
    EXPECT_EQ(OnlyPayload(), std::string("To: 02-1A-2B-3C-4D-5E;WINK;\0", 28));
}

TEST_F(SendTest, ConfigureCarriesTheFormattedRequest) {
    const ConfigureRequest request = ExampleRequest();
    EXPECT_EQ(library_->SendConfigure(&request), 1);
    const std::string expected =
        "Configure: 02-1A-2B-3C-4D-5E;IP = 192.168.0.20;SN = 255.255.255.0;GW = 192.168.0.1;"
        "DHCP = OFF;HN = line3;DNS1 = 192.168.0.1;";
    EXPECT_EQ(OnlyPayload(), expected + '\0');
}

TEST_F(SendTest, ConfigureTooLongToFormatIsRefusedAndNotSent) {
    // Sent cut short, it would give the module a host name nobody asked for.
    ConfigureRequest request = ExampleRequest();
    // The longest name the test can give with its zero byte at index 127; the other fields stay
    // valid, so length alone causes the refusal.
    std::memset(request.hn, 'h', 127);
    request.hn[127] = '\0';
    EXPECT_EQ(library_->SendConfigure(&request), 0);
    EXPECT_TRUE(capture_.Take().empty());
    EXPECT_EQ(library_->SendConfigure(nullptr), 0);
    EXPECT_EQ(library_->SendWink(nullptr), 0);
}

TEST_F(SendTest, OwnWinkComingBackIsTakenForAnAnswer) {
    ASSERT_EQ(library_->Start(), 1);
    EXPECT_EQ(library_->SendModuleScan(), 1);  // its echo is ignored
    const MacAddress mac = ToMacAddress(kMacC);
    EXPECT_EQ(library_->SendWink(&mac), 1);
    // The scan went out first on the same socket, so had its echo counted, it would show up here
    // as an event too.
    EXPECT_EQ(EventLog::WaitFor(1), (std::vector<Event>{{VEMO_EVENT_SCAN_ANSWER, kNoMac}}));
    ScanResponse record;
    ASSERT_EQ(library_->GetResponse(&record), 1);
    EXPECT_EQ(record.mac_valid, 0);
    EXPECT_EQ(record.hn_valid, 0);
    // One event, one record: the queue is empty after the first take.
    EXPECT_EQ(library_->GetResponse(&record), 0);
}

TEST_F(SendTest, WithoutEndpointsEverySendSucceedsAndNothingLeaves) {
    // The failed open also closes the endpoint from SetUp, so the sends have no slot to go through
    // and nothing that can fail.
    ASSERT_EQ(library_->SetNetworkDevice(0, "10.9.9.9"), 0);
    const ConfigureRequest request = ExampleRequest();
    const MacAddress mac = ToMacAddress(kMacA);
    EXPECT_EQ(library_->SendModuleScan(), 1);
    EXPECT_EQ(library_->SendConfigure(&request), 1);
    EXPECT_EQ(library_->SendWink(&mac), 1);
    EXPECT_TRUE(capture_.Take().empty());
}

// The same failure gives 0 from the scan but 1 from configure and wink, so their result doesn't
// prove that anything was sent.
TEST_F(SendTest, FailedSendCountsForTheScanOnly) {
    // An untied endpoint has no route for the broadcast here: its send fails.
    ASSERT_EQ(library_->SetNetworkDevice(0, nullptr), 1);
    const ConfigureRequest request = ExampleRequest();
    const MacAddress mac = ToMacAddress(kMacA);
    EXPECT_EQ(library_->SendModuleScan(), 0);
    EXPECT_EQ(library_->SendConfigure(&request), 1);
    EXPECT_EQ(library_->SendWink(&mac), 1);
}

}  // namespace
}  // namespace fl::test
