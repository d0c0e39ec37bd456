// The discovery library on real topologies: a host namespace with two veth
// adapters, simulated modules behind each, the library loaded by path.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/password_values.h"
#include "nobody_reach.h"
#include "packet_capture.h"
#include "topology.h"
#include "vemo_exports.h"

namespace {

using namespace std::chrono_literals;
using fl::test::JsonValue;
using fl::test::MacText;

// Sends scans, configure requests and winks through the library's exported calls and compares what
// comes back by callback and record queue with what the simulators log or a packet capture sees.
// In the tests that load the library into this process, the simulators start first, then Load,
// SetNetworkDevice and Start run, and only then is anything sent. Callbacks arrive on the
// library's thread and land in the static state of Events, which tests read by waiting, while
// records are pulled from the queue on the test's own thread. Both keep what earlier steps left
// behind, so a test that sends more than once clears the events and drains the records in between.
MacAddress MacOf(const std::string& text) {
    MacAddress mac{};
    unsigned b[6];
    // All six fields must parse before any is copied, since b is uninitialised and a partial match
    // would leave garbage in it; other text gives the all-zero address. "02-AA-00-00-00-02"
    // becomes the bytes 02 AA 00 00 00 02.
    if (std::sscanf(text.c_str(), "%x-%x-%x-%x-%x-%x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]) ==
        6) {
        for (int i = 0; i < 6; ++i) mac.bytes[i] = static_cast<std::uint8_t>(b[i]);
    }
    return mac;
}

// The address is kept as text so that it compares directly with the addresses written in the tests
// and logged by the simulators.
struct Event {
    int kind;
    std::string mac;
};

// The callback's record, shared with the library's receive thread.
class Events {
  public:
    // Static, because it is registered as a plain callback and gets no context argument. The
    // address is turned into text before returning, so nothing here depends on how long mac stays
    // valid; mac must not be null.
    static void Record(std::int32_t kind, const MacAddress* mac) {
        std::lock_guard lock(mutex_);
        events_.push_back({kind, MacText(*mac)});
        changed_.notify_all();
    }
    // Call it before the send whose answers are to be counted: events still stored would satisfy
    // the next wait at once.
    static void Clear() {
        std::lock_guard lock(mutex_);
        events_.clear();
    }
    // Waits until count events of kind came (bounded), then settle more; gives all events.
    static std::vector<Event> WaitFor(int kind, std::size_t count,
                                      std::chrono::milliseconds settle = 200ms) {
        {
            // The inner block ends the lock before the sleep below. Holding it would block Record
            // for the whole settle time, and late events could not be stored.
            std::unique_lock lock(mutex_);
            // The predicate is tested before the first wait too, so events that came before this
            // call count. A timeout is not reported: the caller sees it as too few events in the
            // returned list.
            changed_.wait_for(lock, 5s, [&] { return CountLocked(kind) >= count; });
        }
        // Leaves time for surplus events. Without it a test expecting 3 would return at the third
        // and miss a wrong fourth.
        std::this_thread::sleep_for(settle);
        std::lock_guard lock(mutex_);
        return events_;
    }

    // Waits (bounded) for the first reply to a configure request (kinds 2 to 4).
    static std::vector<Event> WaitForReply(std::chrono::milliseconds settle = 100ms) {
        {
            std::unique_lock lock(mutex_);
            // Any of the three kinds ends the wait, so a reply of the wrong kind shows up at once
            // and not after five seconds. Scan answers do not end it.
            changed_.wait_for(lock, 5s, [] {
                return CountLocked(VEMO_EVENT_RECONFIGURED) +
                           CountLocked(VEMO_EVENT_INVALID_PASSWORD) +
                           CountLocked(VEMO_EVENT_INVALID_CONFIGURATION) >
                       0;
            });
        }
        std::this_thread::sleep_for(settle);
        std::lock_guard lock(mutex_);
        // A copy of the whole record, scan answers included, so a caller that checks its size or
        // last entry must have called Clear just before the request.
        return events_;
    }

  private:
    // The caller must hold mutex_, which is not recursive and so can't be taken again here. The
    // wait predicates meet this: the condition variable holds the lock whenever it calls them.
    static std::size_t CountLocked(int kind) {
        return static_cast<std::size_t>(std::count_if(
            events_.begin(), events_.end(), [&](const Event& e) { return e.kind == kind; }));
    }
    static inline std::mutex mutex_;
    static inline std::condition_variable changed_;
    // In order of arrival and guarded by mutex_. It outlives each test, hence the Clear in SetUp.
    static inline std::vector<Event> events_;
};

// Keeps arrival order and duplicates; tests to which neither matters wrap the result in AsSet.
std::vector<std::string> MacsOfKind(const std::vector<Event>& events, int kind) {
    std::vector<std::string> macs;
    for (const Event& e : events) {
        if (e.kind == kind) macs.push_back(e.mac);
    }
    return macs;
}

class LibraryOnTopology : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        topo_ = fl::test::Topology::Create(why);
        // A skip in SetUp keeps the test body from running, but TearDown still runs, then with
        // both pointers null, which reset accepts.
        if (!topo_) GTEST_SKIP() << why;
        a_ = &topo_->AddSegment("a", "10.1.0");
        b_ = &topo_->AddSegment("b", "10.2.0");
        Events::Clear();
    }

    void TearDown() override {
        vemo_.reset();  // its sockets live in the topology's host namespace
        topo_.reset();
    }

    // Loads the library inside the host namespace, with the callback registered.
    void Load() {
        vemo_ = std::make_unique<fl::test::VemoExports>();
        ASSERT_EQ(vemo_->error(), "");
        vemo_->RegisterCallBack(Events::Record);
    }

    // The order matters: slots are filled without gaps, and setting slot 0 drops slot 1, so slot 0
    // must come first.
    void OpenBothAndStart() {
        ASSERT_EQ(vemo_->SetNetworkDevice(0, a_->host_address().c_str()), 1);
        ASSERT_EQ(vemo_->SetNetworkDevice(1, b_->host_address().c_str()), 1);
        ASSERT_EQ(vemo_->Start(), 1);
    }

    // Empties the library's queue by calling GetResponse until it no longer gives 1. A second call
    // returns just what has arrived since, so the records of one scan can be taken once.
    std::vector<ScanResponse> TakeRecords() const {
        std::vector<ScanResponse> records;
        ScanResponse record;
        while (vemo_->GetResponse(&record) == 1) records.push_back(record);
        return records;
    }

    // Drains the queue like TakeRecords, so use one or the other for the same scan.
    std::vector<std::string> RecordMacs() const {
        std::vector<std::string> macs;
        for (const ScanResponse& r : TakeRecords()) macs.push_back(MacText(r.mac));
        return macs;
    }

    // Declared before vemo_, so plain member destruction would also release the library before the
    // topology.
    std::unique_ptr<fl::test::Topology> topo_;
    // Points into topo_, which owns the segment; not to be used after topo_ is reset.
    fl::test::Segment* a_ = nullptr;
    fl::test::Segment* b_ = nullptr;
    std::unique_ptr<fl::test::VemoExports> vemo_;
};

// Drops order and also duplicates, so a module answering twice goes unnoticed unless the test
// checks the count as well.
std::set<std::string> AsSet(const std::vector<std::string>& v) { return {v.begin(), v.end()}; }

// The simulator numbers its modules from 1 in the last byte after --mac-prefix, so this set fits a
// run with --count 2.
const std::set<std::string> kMacsA = {"02-AA-00-00-00-01", "02-AA-00-00-00-02"};
const std::set<std::string> kMacsB = {"02-BB-00-00-00-01"};

TEST_F(LibraryOnTopology, ScanThroughBothAdaptersFindsBothSegments) {
    a_->StartSim({"--count", "2", "--mac-prefix", "02-AA", "--ip-base", "10.1.0.20"});
    b_->StartSim({"--count", "1", "--mac-prefix", "02-BB", "--ip-base", "10.2.0.20"});
    Load();
    OpenBothAndStart();
    ASSERT_EQ(vemo_->SendModuleScan(), 1);
    const auto events = Events::WaitFor(VEMO_EVENT_SCAN_ANSWER, 3);
    // Counts events of all kinds, so a stray one that is not a scan answer fails here too.
    EXPECT_EQ(events.size(), 3u);  // the scans coming back are ignored
    std::set<std::string> expected = kMacsA;
    expected.insert(kMacsB.begin(), kMacsB.end());
    EXPECT_EQ(AsSet(MacsOfKind(events, VEMO_EVENT_SCAN_ANSWER)), expected);
    const auto records = TakeRecords();
    ASSERT_EQ(records.size(), 3u);
    for (const ScanResponse& r : records) {
        EXPECT_EQ(r.ip_valid, 1);
        EXPECT_EQ(r.hn_valid, 1);
        const bool in_a = r.mac.bytes[1] == 0xAA;
        EXPECT_EQ(r.ip >> 8, in_a ? 0x0A0100u : 0x0A0200u) << MacText(r.mac);
    }
}

TEST_F(LibraryOnTopology, EndpointOnOneAdapterFindsOnlyItsSegment) {
    a_->StartSim({"--count", "2", "--mac-prefix", "02-AA"});
    fl::test::SimProcess& sim_b = b_->StartSim({"--count", "1", "--mac-prefix", "02-BB"});
    Load();
    ASSERT_EQ(vemo_->SetNetworkDevice(0, b_->host_address().c_str()), 1);
    ASSERT_EQ(vemo_->Start(), 1);
    ASSERT_EQ(vemo_->SendModuleScan(), 1);
    // One answer ends the wait; the longer settle gives the modules on segment A time to show up
    // if the scan reached them after all.
    const auto events = Events::WaitFor(VEMO_EVENT_SCAN_ANSWER, 1, 300ms);
    EXPECT_EQ(AsSet(MacsOfKind(events, VEMO_EVENT_SCAN_ANSWER)), kMacsB);
    EXPECT_EQ(AsSet(RecordMacs()), kMacsB);
    // One SendModuleScan must reach the segment as one scan, not several.
    EXPECT_EQ(sim_b.Events("scan").size(), 1u);
}

// A module set to an address of another subnet, on a segment whose own address
// is in that subnet too, as when a module was moved between networks.
TEST_F(LibraryOnTopology, ModuleInAnotherSubnetIsFound) {
    fl::test::Segment& far =
        topo_->AddSegment("far", fl::test::SegmentAddresses{"10.3.0.1/24", "192.168.77.5/24"});
    far.StartSim(
        {"--ip-base", "192.168.77.5", "--gateway", "192.168.77.1", "--mac-prefix", "02-CC"});
    Load();
    ASSERT_EQ(vemo_->SetNetworkDevice(0, far.host_address().c_str()), 1);
    ASSERT_EQ(vemo_->Start(), 1);
    ASSERT_EQ(vemo_->SendModuleScan(), 1);
    const auto events = Events::WaitFor(VEMO_EVENT_SCAN_ANSWER, 1);
    ASSERT_EQ(MacsOfKind(events, VEMO_EVENT_SCAN_ANSWER),
              std::vector<std::string>{"02-CC-00-00-00-01"});
    const auto records = TakeRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].ip, 0xC0A8'4D05u);  // 192.168.77.5
    EXPECT_EQ(records[0].gw, 0xC0A8'4D01u);
}

TEST_F(LibraryOnTopology, SlotRulesWithRealSockets) {
    a_->StartSim({"--count", "2", "--mac-prefix", "02-AA"});
    fl::test::SimProcess& sim_b = b_->StartSim({"--count", "1", "--mac-prefix", "02-BB"});
    Load();
    OpenBothAndStart();
    EXPECT_EQ(vemo_->SetNetworkDevice(64, a_->host_address().c_str()), 0);
    EXPECT_EQ(vemo_->SetNetworkDevice(3, a_->host_address().c_str()), 0);  // a gap after slot 1

    // Slot 0 again on adapter A drops slot 1: B hears no scan any more.
    ASSERT_EQ(vemo_->SetNetworkDevice(0, a_->host_address().c_str()), 1);
    // Taken before the scan, so that the check below looks just at what simulator B logs from here
    // on.
    const std::size_t mark_b = sim_b.LineCount();
    ASSERT_EQ(vemo_->SendModuleScan(), 1);
    auto events = Events::WaitFor(VEMO_EVENT_SCAN_ANSWER, 2, 300ms);
    EXPECT_EQ(AsSet(MacsOfKind(events, VEMO_EVENT_SCAN_ANSWER)), kMacsA);
    EXPECT_TRUE(sim_b.Events("scan", {}, mark_b).empty());
    EXPECT_EQ(AsSet(RecordMacs()), kMacsA);

    // Slot 1 on an address this host does not have, and on adapter A a second
    // time: both fail, and slot 0 keeps working.
    EXPECT_EQ(vemo_->SetNetworkDevice(1, "10.9.9.9"), 0);
    EXPECT_EQ(vemo_->SetNetworkDevice(1, a_->host_address().c_str()), 0);
    // The two answers of the first scan would otherwise satisfy the next wait before the second
    // scan is answered.
    Events::Clear();
    ASSERT_EQ(vemo_->SendModuleScan(), 1);
    events = Events::WaitFor(VEMO_EVENT_SCAN_ANSWER, 2, 300ms);
    EXPECT_EQ(AsSet(MacsOfKind(events, VEMO_EVENT_SCAN_ANSWER)), kMacsA);
    // The earlier RecordMacs emptied the queue, so these records come from the second scan alone.
    EXPECT_EQ(AsSet(RecordMacs()), kMacsA);
}

TEST_F(LibraryOnTopology, ThreeAnswersGiveThreeEventsAndRecordsInOrder) {
    // Spread out, so that the order on the wire is known.
    a_->StartSim({"--count", "3", "--mac-prefix", "02-AA", "--jitter-ms", "40"});
    Load();
    ASSERT_EQ(vemo_->SetNetworkDevice(0, a_->host_address().c_str()), 1);
    ASSERT_EQ(vemo_->Start(), 1);
    ASSERT_EQ(vemo_->SendModuleScan(), 1);
    const auto events = Events::WaitFor(VEMO_EVENT_SCAN_ANSWER, 3);
    ASSERT_EQ(events.size(), 3u);
    const std::vector<std::string> in_event_order = MacsOfKind(events, VEMO_EVENT_SCAN_ANSWER);
    EXPECT_EQ(
        AsSet(in_event_order),
        (std::set<std::string>{"02-AA-00-00-00-01", "02-AA-00-00-00-02", "02-AA-00-00-00-03"}));
    std::vector<std::string> in_queue_order;
    ScanResponse record;
    // Reads exactly three instead of draining, so that the call after the loop is known to meet an
    // empty queue.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(vemo_->GetResponse(&record), 1);
        in_queue_order.push_back(MacText(record.mac));
    }
    EXPECT_EQ(in_queue_order, in_event_order);
    // A known fill shows that a call on an empty queue returns 0 without writing to the caller's
    // record; the first address byte stands for the rest.
    std::memset(&record, 0x5A, sizeof record);
    EXPECT_EQ(vemo_->GetResponse(&record), 0);
    EXPECT_EQ(record.mac.bytes[0], 0x5A);
}

ConfigureRequest BaseRequest(const std::string& mac) {
    ConfigureRequest request;
    // Zeroes the whole struct first, so the password fields are empty strings and change_password
    // is 0 until a test sets them.
    std::memset(&request, 0, sizeof request);
    request.mac = MacOf(mac);
    request.ip = 0x0A01'0063;  // 10.1.0.99
    request.sn = 0xFFFF'FF00;
    request.gw = 0x0A01'0001;
    request.dhcp = 0;
    std::strcpy(request.hn, "renamed");
    request.dns1 = 0x0A01'0001;
    request.dns2 = VEMO_ADDRESS_NOT_SENT;
    return request;
}

TEST_F(LibraryOnTopology, ConfigureRequestsGiveKindsTwoToFour) {
    // Both modules share the password and seed, so nothing but the address in the request singles
    // out the target. The fixed seed lets the password responses be computed before any scan.
    fl::test::SimProcess& sim =
        a_->StartSim({"--count", "2", "--mac-prefix", "02-AA", "--password", "pw", "--seed",
                      "ab12XY", "--ip-base", "10.1.0.20", "--gateway", "10.1.0.1"});
    const std::string target = "02-AA-00-00-00-02";
    Load();
    ASSERT_EQ(vemo_->SetNetworkDevice(0, a_->host_address().c_str()), 1);
    ASSERT_EQ(vemo_->Start(), 1);

    struct Case {
        const char* what;
        // A string of its own, since MakePasswordResponse returns a temporary whose characters
        // must be copied before it is gone.
        std::string password;
        std::uint32_t ip;
        int kind;
        const char* outcome;
    };
    // The accepted request comes last because it changes the module, and the state checks after
    // the loop expect its values. The first row differs from the accepted one just in the letter
    // case of the password; the second asks for 10.1.0.255.
    const Case cases[] = {
        {"wrong password", fl::MakePasswordResponse("PW", "ab12XY").data(), 0x0A01'0063,
         VEMO_EVENT_INVALID_PASSWORD, "invalid_password"},
        {"last number 255", fl::MakePasswordResponse("pw", "ab12XY").data(), 0x0A01'00FF,
         VEMO_EVENT_INVALID_CONFIGURATION, "invalid_configuration"},
        {"right password", fl::MakePasswordResponse("pw", "ab12XY").data(), 0x0A01'0063,
         VEMO_EVENT_RECONFIGURED, "reconfigured"},
    };
    for (const Case& c : cases) {
        Events::Clear();
        ConfigureRequest request = BaseRequest(target);
        std::strcpy(request.password, c.password.c_str());
        request.ip = c.ip;
        // Keeps the log lines of earlier cases out of the checks below, which look for the same
        // target each time.
        const std::size_t mark = sim.LineCount();
        EXPECT_EQ(vemo_->SendConfigure(&request), 1) << c.what;
        const auto events = Events::WaitForReply();
        ASSERT_EQ(events.size(), 1u) << c.what;
        EXPECT_EQ(events[0].kind, c.kind) << c.what;
        EXPECT_EQ(events[0].mac, target) << c.what;
        // The library may have the reply before the test has read the simulator's log line, so
        // this waits instead of looking once.
        const auto logged = sim.WaitForEvent("configure", target, 1s, mark);
        ASSERT_TRUE(logged) << c.what;
        EXPECT_EQ(JsonValue(*logged, "outcome"), c.outcome) << c.what;
        EXPECT_TRUE(sim.Events("configure", "02-AA-00-00-00-01", mark).empty()) << c.what;
    }
    const auto state = sim.State(target);
    ASSERT_TRUE(state);
    EXPECT_EQ(JsonValue(*state, "ip"), "10.1.0.99");
    EXPECT_EQ(JsonValue(*state, "hn"), "renamed");
    // The neighbour still has the first address of --ip-base, so the accepted request changed the
    // target alone.
    EXPECT_EQ(JsonValue(*sim.State("02-AA-00-00-00-01"), "ip"), "10.1.0.20");
    // Replies to configure requests queue no record.
    ScanResponse record;
    EXPECT_EQ(vemo_->GetResponse(&record), 0);
}

TEST_F(LibraryOnTopology, SeededPasswordChangeTakesOnlyTheNewPassword) {
    fl::test::SimProcess& sim =
        a_->StartSim({"--mac-prefix", "02-AA", "--password", "old", "--random-seed", "--ip-base",
                      "10.1.0.20", "--gateway", "10.1.0.1"});
    const std::string target = "02-AA-00-00-00-01";
    Load();
    ASSERT_EQ(vemo_->SetNetworkDevice(0, a_->host_address().c_str()), 1);
    ASSERT_EQ(vemo_->Start(), 1);

    // The seed as a tool learns it: from the module's scan answer.
    auto scan_seed = [&] {
        Events::Clear();
        EXPECT_EQ(vemo_->SendModuleScan(), 1);
        Events::WaitFor(VEMO_EVENT_SCAN_ANSWER, 1, 50ms);
        // Draining here also keeps the queue empty for the next call, which accepts a seed only
        // when exactly one record is waiting.
        const auto records = TakeRecords();
        return records.size() == 1 && records[0].seed_valid ? std::string(records[0].seed) : "";
    };
    auto configure = [&](const char* password, const char* new_password) {
        // Scans anew for each request, because an accepted password change also replaces the seed
        // and a response made from the old one would no longer fit.
        const std::string seed = scan_seed();
        // EXPECT and not ASSERT, as ASSERT returns without a value and this lambda returns an int.
        EXPECT_GE(seed.size(), 2u);
        ConfigureRequest request = BaseRequest(target);
        std::strcpy(request.password, fl::MakePasswordResponse(password, seed).data());
        if (new_password) {
            request.change_password = 1;
            std::strcpy(request.new_password,
                        fl::MakeNewPasswordValue(new_password, 'N', '7').data());
        }
        // Drops the scan answer from scan_seed, so the last event below is the configure reply; 0
        // stands for no reply in time.
        Events::Clear();
        vemo_->SendConfigure(&request);
        const auto events = Events::WaitForReply(0ms);
        return events.empty() ? 0 : events.back().kind;
    };
    // The module's reply can reach the library before the test has read the
    // simulator's report of the same request: wait for that report first.
    std::size_t mark = sim.LineCount();
    EXPECT_EQ(configure("old", "new"), VEMO_EVENT_RECONFIGURED);
    ASSERT_TRUE(sim.WaitForEvent("configure", target, 2s, mark));
    // The seed now starts with the two characters given to MakeNewPasswordValue, 'N' and '7'.
    EXPECT_EQ(JsonValue(*sim.State(target), "seed")->substr(0, 2), "N7");
    // The response is built from the fresh seed, so the refusal is due to the old password and not
    // to a stale seed.
    EXPECT_EQ(configure("old", nullptr), VEMO_EVENT_INVALID_PASSWORD);
    mark = sim.LineCount();
    EXPECT_EQ(configure("new", nullptr), VEMO_EVENT_RECONFIGURED);
    ASSERT_TRUE(sim.WaitForEvent("configure", target, 2s, mark));
    EXPECT_EQ(JsonValue(*sim.State(target), "password_set"), "true");
}

TEST_F(LibraryOnTopology, WinkReachesExactlyOneModule) {
    fl::test::SimProcess& sim_a = a_->StartSim({"--count", "3", "--mac-prefix", "02-AA"});
    fl::test::SimProcess& sim_b = b_->StartSim({"--count", "1", "--mac-prefix", "02-BB"});
    Load();
    OpenBothAndStart();
    const MacAddress mac = MacOf("02-AA-00-00-00-02");
    EXPECT_EQ(vemo_->SendWink(&mac), 1);
    // Waits for a wink from any module; which one it was is checked below, so a wrong target fails
    // there and not as a timeout.
    ASSERT_TRUE(sim_a.WaitForEvent("wink", {}, 2s));
    // Time for a second module to log a wink, which the count below would then reveal.
    std::this_thread::sleep_for(200ms);
    const auto winks = sim_a.Events("wink");
    ASSERT_EQ(winks.size(), 1u);
    EXPECT_EQ(JsonValue(winks[0], "mac"), "02-AA-00-00-00-02");
    EXPECT_TRUE(sim_b.Events("wink").empty());
}

TEST_F(LibraryOnTopology, ScanWithNoEndpointSendsNothing) {
    fl::test::SimProcess& sim_a = a_->StartSim({"--mac-prefix", "02-AA"});
    std::unique_ptr<fl::test::PacketCapture> capture_a;
    std::unique_ptr<fl::test::PacketCapture> capture_b;
    // Opened before Load, so anything sent while the library loads would be caught as well.
    a_->RunInside([&] { capture_a = std::make_unique<fl::test::PacketCapture>("eth0"); });
    b_->RunInside([&] { capture_b = std::make_unique<fl::test::PacketCapture>("eth0"); });
    Load();
    // Slot 0 on an address that can't be bound closes the endpoint opened at load.
    ASSERT_EQ(vemo_->SetNetworkDevice(0, "10.9.9.9"), 0);
    ASSERT_EQ(vemo_->Start(), 1);
    // The call reports 1 although there is no endpoint to send from, so its result can't show
    // whether anything went out; the captures do.
    EXPECT_EQ(vemo_->SendModuleScan(), 1);
    EXPECT_TRUE(capture_a->Take(300ms).empty());
    // No further wait is needed: the 300 ms spent on the first capture have passed for this one
    // too.
    EXPECT_TRUE(capture_b->Take(0ms).empty());
    EXPECT_TRUE(sim_a.Events("scan").empty());

    // The same capture does see a scan once there is an endpoint.
    ASSERT_EQ(vemo_->SetNetworkDevice(0, a_->host_address().c_str()), 1);
    EXPECT_EQ(vemo_->SendModuleScan(), 1);
    const auto seen = capture_a->Take(300ms);
    ASSERT_FALSE(seen.empty());
    // The explicit length keeps the closing zero byte, 11 characters plus 1; without it the string
    // would end before the zero.
    EXPECT_EQ(seen[0].payload, std::string("MODULE SCAN\0", 12));
    EXPECT_EQ(seen[0].destination, "255.255.255.255");
    // The source address shows that the broadcast left through the adapter set in slot 0.
    EXPECT_EQ(seen[0].source, a_->host_address());
}

// The library needs no privilege: the probe runs it as nobody.
TEST_F(LibraryOnTopology, ScansWorkAsAnUnprivilegedUser) {
    a_->StartSim({"--count", "2", "--mac-prefix", "02-AA", "--ip-base", "10.1.0.20"});
    b_->StartSim({"--count", "1", "--mac-prefix", "02-BB", "--ip-base", "10.2.0.20"});
    const std::vector<std::string> probe = {FL_VEMO_PROBE_PATH,
                                            fl::test::FileForNobody(fl::test::VemoLibraryPath())};

    auto run = [&](std::vector<std::string> args) {
        // A fresh copy for each run, so the arguments of one run don't pile up in the next.
        std::vector<std::string> argv = probe;
        argv.insert(argv.end(), args.begin(), args.end());
        return topo_->RunInHost(argv, {.as_nobody = true}, 20s);
    };
    auto lines_with = [](const fl::test::RunResult& r, const std::string& head) {
        std::vector<std::string> found;
        for (const std::string& line : r.lines) {
            // rfind with position 0 looks for head at the start of the line alone, which makes it
            // a prefix test.
            if (line.rfind(head, 0) == 0) found.push_back(line);
        }
        return found;
    };

    const auto both =
        run({"--endpoint", a_->host_address(), "--endpoint", b_->host_address(), "--expect", "3"});
    ASSERT_EQ(both.exit_code, 0) << both.error_text;
    EXPECT_EQ(lines_with(both, "endpoint"),
              (std::vector<std::string>{"endpoint 0 10.1.0.1 1", "endpoint 1 10.2.0.1 1"}));
    EXPECT_EQ(lines_with(both, "start"), std::vector<std::string>{"start 1"});
    EXPECT_EQ(lines_with(both, "scan"), std::vector<std::string>{"scan 1"});
    // Compared as a set, since the order in which the modules answer is not fixed. Each simulator
    // numbers its host names from 1, so module-1 appears once per segment.
    EXPECT_EQ(AsSet(lines_with(both, "record")),
              (std::set<std::string>{"record 02-AA-00-00-00-01 10.1.0.20 module-1",
                                     "record 02-AA-00-00-00-02 10.1.0.21 module-2",
                                     "record 02-BB-00-00-00-01 10.2.0.20 module-1"}));
    EXPECT_EQ(lines_with(both, "event").size(), 3u);

    // Simulator B is still running, so its module missing from these records shows that one
    // endpoint reaches one segment.
    const auto only_a = run({"--endpoint", a_->host_address(), "--expect", "2"});
    ASSERT_EQ(only_a.exit_code, 0) << only_a.error_text;
    EXPECT_EQ(AsSet(lines_with(only_a, "record")),
              (std::set<std::string>{"record 02-AA-00-00-00-01 10.1.0.20 module-1",
                                     "record 02-AA-00-00-00-02 10.1.0.21 module-2"}));

    // Repeats the other-subnet case through the probe, so that it is covered without privileges
    // too.
    fl::test::Segment& far =
        topo_->AddSegment("far", fl::test::SegmentAddresses{"10.3.0.1/24", "192.168.77.5/24"});
    far.StartSim(
        {"--ip-base", "192.168.77.5", "--mac-prefix", "02-CC", "--hostname-prefix", "far"});
    const auto other_subnet = run({"--endpoint", far.host_address(), "--expect", "1"});
    ASSERT_EQ(other_subnet.exit_code, 0) << other_subnet.error_text;
    EXPECT_EQ(lines_with(other_subnet, "record"),
              std::vector<std::string>{"record 02-CC-00-00-00-01 192.168.77.5 far1"});
}

}  // namespace
