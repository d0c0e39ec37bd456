// The scripted stand-in is what the window tests stand on: check that it
// delivers like the real library (own thread, record queued before it is
// announced) and records what the tool asked.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/library_binding.h"
#include "scan_response_builder.h"
#include "standin_control.h"

namespace {

// One callback as it arrived, with the thread it ran on and the number of answers queued at that
// moment.
struct Delivered {
    int32_t kind;
    MacAddress mac;
    std::thread::id thread;
    uint32_t queuedAtCall;
};

// The callback is a plain function without a context argument, so what it records has to live in
// globals. The mutex guards g_delivered, which the library's thread fills while the test reads.
std::mutex g_mutex;
std::vector<Delivered> g_delivered;
StandinControl g_control;

// Reads the queue count first, while the announcement is still in progress, so a record queued too
// late would show as 0. The address is copied, so the entry does not depend on the pointer after
// the callback returns.
void RecordEvent(int32_t kind, const MacAddress* mac) {
    const uint32_t queued = g_control.queuedAnswers();
    std::lock_guard lock(g_mutex);
    g_delivered.push_back({kind, *mac, std::this_thread::get_id(), queued});
}

// Gives a copy taken under the lock, so a test can walk it while further events arrive.
std::vector<Delivered> DeliveredSoFar() {
    std::lock_guard lock(g_mutex);
    return g_delivered;
}

MacAddress Mac(uint8_t last) { return MacAddress{{0x02, 0x1A, 0x00, 0x00, 0x00, last}}; }

ScanResponse Answer(uint8_t last) { return fl::test::ScanResponseBuilder().Mac(Mac(last)).Build(); }

bool SameMac(const MacAddress& a, const MacAddress& b) {
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

// Starts each test with a freshly bound library, a reset control and an empty event list, because
// the list and the control outlive a single test.
class ScriptedStandinTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fl::BindLibrary(FL_STANDIN_PATH_STANDIN_SCRIPTED, binding));
        // Uses the handle from the binding above, so the library has to be bound first.
        ASSERT_TRUE(g_control.Bind(binding.handle));
        g_control.reset();
        {
            std::lock_guard lock(g_mutex);
            g_delivered.clear();
        }
        // Comes after reset() because RecordsWhatTheToolAsked expects this registration as the
        // first entry of the call sequence.
        lib().registerCallBack(RecordEvent);
    }
    void TearDown() override { fl::UnbindLibrary(binding); }
    const fl::LibraryBinding& lib() { return binding; }

    fl::LibraryBinding binding;
};

TEST_F(ScriptedStandinTest, AnswersScansOnItsOwnThreadWithTheRecordAlreadyQueued) {
    // The temporary array ends with this statement, yet its record is expected in later scans, so
    // addModule must copy it during the call.
    g_control.addModule(std::array{Answer(1)}.data());
    const ScanResponse second = Answer(2);
    g_control.addModule(&second);
    ASSERT_EQ(lib().start(), 1);
    EXPECT_EQ(lib().start(), 0) << "a second start while running";

    lib().sendModuleScan();
    ASSERT_EQ(g_control.waitDelivered(2000), 1);
    const auto delivered = DeliveredSoFar();
    ASSERT_EQ(delivered.size(), 2u);
    for (const Delivered& event : delivered) {
        EXPECT_EQ(event.kind, VEMO_EVENT_SCAN_ANSWER);
        EXPECT_NE(event.thread, std::this_thread::get_id());
        // At least one, not exactly one: the second module's record may or may not be queued when
        // the first is announced.
        EXPECT_GE(event.queuedAtCall, 1u);
    }
    EXPECT_TRUE(SameMac(delivered[0].mac, Mac(1)));
    EXPECT_TRUE(SameMac(delivered[1].mac, Mac(2)));

    ScanResponse taken;
    ASSERT_EQ(lib().getResponse(&taken), 1);
    EXPECT_TRUE(SameMac(taken.mac, Mac(1)));
    ASSERT_EQ(lib().getResponse(&taken), 1);
    EXPECT_TRUE(SameMac(taken.mac, Mac(2)));
    // The two records came out in the order the modules were added; 0 now means the queue is
    // empty. That is why the second scan below leaves exactly 2 queued, while the event list,
    // which is not cleared, grows to 4.
    EXPECT_EQ(lib().getResponse(&taken), 0);

    // Every scan is answered again by every module.
    lib().sendModuleScan();
    ASSERT_EQ(g_control.waitDelivered(2000), 1);
    EXPECT_EQ(DeliveredSoFar().size(), 4u);
    EXPECT_EQ(g_control.queuedAnswers(), 2u);
}

TEST_F(ScriptedStandinTest, EventsWaitForStartAndStopAfterStop) {
    const MacAddress mac = Mac(7);
    g_control.postEvent(VEMO_EVENT_INVALID_PASSWORD, &mac);
    // This wait is meant to run out, hence the short 50 ms. The event is held rather than lost: it
    // arrives after start() below.
    EXPECT_EQ(g_control.waitDelivered(50), 0) << "delivered while stopped";
    EXPECT_TRUE(DeliveredSoFar().empty());

    lib().start();
    ASSERT_EQ(g_control.waitDelivered(2000), 1);
    ASSERT_EQ(DeliveredSoFar().size(), 1u);
    EXPECT_EQ(DeliveredSoFar()[0].kind, VEMO_EVENT_INVALID_PASSWORD);
    EXPECT_TRUE(SameMac(DeliveredSoFar()[0].mac, mac));

    lib().stop();
    EXPECT_EQ(g_control.isRunning(), 0);
    g_control.postEvent(VEMO_EVENT_RECONFIGURED, &mac);
    EXPECT_EQ(g_control.waitDelivered(50), 0);
    EXPECT_EQ(DeliveredSoFar().size(), 1u);
}

TEST_F(ScriptedStandinTest, SynchronousModeDeliversInsideTheCall) {
    // In this mode the callback has run by the time postAnswer returns, so no waitDelivered is
    // needed. The test must not hold g_mutex around that call, as RecordEvent locks it on the same
    // thread.
    g_control.setSynchronous(1);
    lib().start();
    const ScanResponse answer = Answer(3);
    g_control.postAnswer(&answer);
    const auto delivered = DeliveredSoFar();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].thread, std::this_thread::get_id());
    EXPECT_EQ(delivered[0].queuedAtCall, 1u);
}

TEST_F(ScriptedStandinTest, RecordsWhatTheToolAsked) {
    // Makes sendConfigure answer with this event, carrying the request's address. The wink brings
    // no event, so one delivery is expected in the end.
    g_control.setConfigureReply(VEMO_EVENT_RECONFIGURED);
    lib().start();
    EXPECT_EQ(lib().setNetworkDevice(0, "10.0.0.1"), 1);
    EXPECT_EQ(lib().setNetworkDevice(1, nullptr), 1);
    // The first slot number past the end is refused with 0, but the call is still recorded: the
    // count below is 3 and the sequence lists it three times.
    EXPECT_EQ(lib().setNetworkDevice(VEMO_MAX_ENDPOINTS, "10.0.0.2"), 0);
    ConfigureRequest request{};
    request.mac = Mac(9);
    std::strcpy(request.hn, "module-9");
    lib().sendConfigure(&request);
    const MacAddress wink = Mac(4);
    lib().sendWink(&wink);
    ASSERT_EQ(g_control.waitDelivered(2000), 1);

    // Start values that the expected results differ from, so the checks show that the getter wrote
    // them.
    uint32_t slot = 99;
    char address[64];
    int32_t given = -1;
    ASSERT_EQ(g_control.getNetworkDevice(0, &slot, address, sizeof address, &given), 1);
    EXPECT_EQ(slot, 0u);
    EXPECT_STREQ(address, "10.0.0.1");
    EXPECT_EQ(given, 1);
    ASSERT_EQ(g_control.getNetworkDevice(1, &slot, address, sizeof address, &given), 1);
    EXPECT_EQ(slot, 1u);
    EXPECT_STREQ(address, "");
    // Tells a null address from an empty one, since both would read back as "".
    EXPECT_EQ(given, 0);
    EXPECT_EQ(g_control.getNetworkDevice(3, &slot, address, sizeof address, &given), 0);

    ConfigureRequest recorded;
    ASSERT_EQ(g_control.getConfigure(0, &recorded), 1);
    // Compares whole structs, including the bytes of hn behind the text, which the {} above set to
    // zero.
    EXPECT_EQ(std::memcmp(&recorded, &request, sizeof request), 0);
    EXPECT_EQ(g_control.getConfigure(1, &recorded), 0);
    MacAddress winked;
    ASSERT_EQ(g_control.getWink(0, &winked), 1);
    EXPECT_TRUE(SameMac(winked, wink));

    const auto delivered = DeliveredSoFar();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].kind, VEMO_EVENT_RECONFIGURED);
    EXPECT_TRUE(SameMac(delivered[0].mac, request.mac));

    EXPECT_EQ(g_control.callCount("VEMO_SetNetworkDevice"), 3u);
    EXPECT_EQ(g_control.registeredCallback(), &RecordEvent);
    char sequence[256];
    // Lists the library calls in order, one per line; the control's own calls, such as
    // getNetworkDevice, do not appear.
    const uint32_t length = g_control.callSequence(sequence, sizeof sequence);
    const std::string expected =
        "VEMO_RegisterCallBack\nVEMO_Start\nVEMO_SetNetworkDevice\nVEMO_SetNetworkDevice\nVEMO_"
        "SetNetworkDevice\n"
        "VEMO_SendConfigure\nVEMO_SendWink\n";
    EXPECT_EQ(sequence, expected);
    EXPECT_EQ(length, expected.size());
    char small[8];
    // A short buffer gets as much as fits, here 7 characters and the terminator, while the result
    // is still the full length, so a caller can tell that the text was cut.
    EXPECT_EQ(g_control.callSequence(small, sizeof small), expected.size());
    EXPECT_STREQ(small, "VEMO_Re");
}

}  // namespace
