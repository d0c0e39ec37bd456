// What the receive thread makes of datagrams arriving at an endpoint.
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "engine_fixture.h"

namespace fl::test {
namespace {

using ReceiveTest = EngineTest;

Event ScanEvent(const Mac& mac) { return {VEMO_EVENT_SCAN_ANSWER, mac}; }

// The UDP sockets of this process bound to port 3250: the library's endpoint.
std::vector<int> EndpointDescriptors() {
    std::vector<int> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        int type = 0;
        socklen_t type_length = sizeof type;
        sockaddr_in address{};
        socklen_t address_length = sizeof address;
        if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &type_length) == 0 && type == SOCK_DGRAM &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &address_length) == 0 &&
            address.sin_family == AF_INET && ntohs(address.sin_port) == VEMO_PORT) {
            found.push_back(fd);
        }
    }
    return found;
}

// Waits (bounded) until no datagram waits in any of the sockets.
bool WaitUntilDrained(const std::vector<int>& sockets, std::chrono::milliseconds limit) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    for (;;) {
        bool empty = true;
        for (const int fd : sockets) {
            int next = 0;  // the size of the next datagram waiting; 0 when none
            empty = empty && ioctl(fd, FIONREAD, &next) == 0 && next == 0;
        }
        if (empty) return true;
        if (std::chrono::steady_clock::now() >= give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A callback held inside its first event until Release, or for 10 s at most.
class HeldCallback {
  public:
    void Hold(const Event&) {
        std::unique_lock lock(mutex_);
        if (entered_) return;
        entered_ = true;
        changed_.notify_all();
        changed_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
    }
    bool WaitUntilEntered() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return entered_; });
    }
    void Release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false;
    bool released_ = false;
};

TEST_F(ReceiveTest, AnswersBecomeEventsAndRecordsInArrivalOrder) {
    // Queued in the socket before the thread starts, so one pass finds all three.
    modules_->Send(ScanAnswer(kMacA, "first"));
    modules_->Send(ScanAnswer(kMacB, "second"));
    modules_->Send(ScanAnswer(kMacC, "third"));
    ASSERT_EQ(library_->Start(), 1);

    EXPECT_EQ(EventLog::WaitFor(3),
              (std::vector<Event>{ScanEvent(kMacA), ScanEvent(kMacB), ScanEvent(kMacC)}));
    const std::vector<ScanResponse> records = TakeAll();
    ASSERT_EQ(records.size(), 3u);
    const char* host_names[] = {"first", "second", "third"};
    const Mac macs[] = {kMacA, kMacB, kMacC};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(records[i].mac_valid, 1);
        EXPECT_EQ(ToMac(records[i].mac), macs[i]);
        EXPECT_STREQ(records[i].hn, host_names[i]);
        EXPECT_EQ(records[i].ip, 0xC0A80014u);
    }
    ScanResponse fourth;
    EXPECT_EQ(library_->GetResponse(&fourth), 0);
}

TEST_F(ReceiveTest, EmptyQueueLeavesTheCallersRecordAlone) {
    ScanResponse record;
    std::memset(&record, 0x5A, sizeof record);
    EXPECT_EQ(library_->GetResponse(&record), 0);
    for (std::size_t i = 0; i < sizeof record; ++i) {
        ASSERT_EQ(reinterpret_cast<const unsigned char*>(&record)[i], 0x5A) << "byte " << i;
    }
    EXPECT_EQ(library_->GetResponse(nullptr), 0);
}

TEST_F(ReceiveTest, AnswerWithoutMacIsQueuedAndAnnouncedWithZeroMac) {
    ASSERT_EQ(library_->Start(), 1);
    modules_->Send("protocol version = 1.2;hn = nomac;");
    EXPECT_EQ(EventLog::WaitFor(1), std::vector<Event>{ScanEvent(kNoMac)});
    const std::vector<ScanResponse> records = TakeAll();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].mac_valid, 0);
    EXPECT_EQ(ToMac(records[0].mac), (Mac{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_STREQ(records[0].hn, "nomac");
    EXPECT_EQ(records[0].reserved_442[5], 0xFF);  // the untouched preset
}

TEST_F(ReceiveTest, ModuleRepliesRaiseTheirKindAndQueueNothing) {
    const struct {
        const char* text;
        Event expected;
    } cases[] = {
        {"Reconfigured: 02-1A-2B-3C-4D-5E", {VEMO_EVENT_RECONFIGURED, kMacA}},
        {"Invalid Password: 02-1A-2B-3C-4D-5E", {VEMO_EVENT_INVALID_PASSWORD, kMacA}},
        {"invalid configuration: 0a-bc-de-f0-12-34", {VEMO_EVENT_INVALID_CONFIGURATION, kMacC}},
        {"Reconfigured:", {VEMO_EVENT_RECONFIGURED, kNoMac}},
    };
    ASSERT_EQ(library_->Start(), 1);
    std::vector<Event> expected;
    for (const auto& c : cases) {
        modules_->Send(c.text);
        expected.push_back(c.expected);
    }
    EXPECT_EQ(EventLog::WaitFor(expected.size()), expected);
    EXPECT_TRUE(TakeAll().empty());
}

// Datagrams that must leave no trace are followed by a marker answer; the
// marker's event being the only one shows they were skipped, not delayed.
TEST_F(ReceiveTest, EmptyOversizedAndOwnRequestDatagramsAreSkipped) {
    std::string oversized = ScanAnswer(kMacB, "too-long");
    oversized.resize(1501, 'x');
    std::string largest = "mac = 02-1A-2B-3C-4D-5E;hn = ";
    largest.resize(1500, 'y');
    ASSERT_EQ(library_->Start(), 1);
    modules_->Send("");
    modules_->Send(oversized);
    modules_->Send(std::string("MODULE SCAN\0", 12));
    modules_->Send("module scan");
    modules_->Send("CONFIGURE: 02-1A-2B-3C-4D-5E;HN = ;");
    modules_->Send(largest);

    EXPECT_EQ(EventLog::WaitFor(1), std::vector<Event>{ScanEvent(kMacA)});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(EventLog::WaitFor(1).size(), 1u);
    const std::vector<ScanResponse> records = TakeAll();
    ASSERT_EQ(records.size(), 1u);
    // The 1500-byte answer was read whole: its host name runs to the end, cut to 127.
    EXPECT_EQ(records[0].hn_valid, 1);
    EXPECT_EQ(std::strlen(records[0].hn), 127u);
}

TEST_F(ReceiveTest, ZeroByteEndsTheText) {
    ASSERT_EQ(library_->Start(), 1);
    modules_->Send(std::string("mac = 02-1A-2B-3C-4D-5E;\0hn = hidden;", 37));
    EXPECT_EQ(EventLog::WaitFor(1), std::vector<Event>{ScanEvent(kMacA)});
    const std::vector<ScanResponse> records = TakeAll();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].hn_valid, 0);
}

TEST_F(ReceiveTest, AnswersAreQueuedWhileNoCallbackIsRegistered) {
    EXPECT_EQ(library_->RegisterCallBack(nullptr), nullptr);
    ASSERT_EQ(library_->Start(), 1);
    modules_->Send(ScanAnswer(kMacA, "unannounced"));
    ScanResponse record;
    bool taken = false;
    for (int i = 0; i < 1000 && !taken; ++i) {
        taken = library_->GetResponse(&record) == 1;
        if (!taken) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(taken);
    EXPECT_EQ(ToMac(record.mac), kMacA);

    EXPECT_EQ(library_->RegisterCallBack(&EventLog::Callback), &EventLog::Callback);
    modules_->Send(ScanAnswer(kMacB, "announced"));
    // The first answer's event was lost with no callback; only the second is seen.
    EXPECT_EQ(EventLog::WaitFor(1), std::vector<Event>{ScanEvent(kMacB)});
}

TEST_F(ReceiveTest, BurstOfManyAnswersIsNotLost) {
    // Sent while stopped, so they all wait in the socket's receive buffer at once.
    constexpr std::size_t kAnswers = 250;
    for (std::size_t i = 0; i < kAnswers; ++i) {
        modules_->Send(ScanAnswer(NumberedMac(i), "module-in-a-large-plant-" + std::to_string(i)));
    }
    ASSERT_EQ(library_->Start(), 1);
    const std::vector<Event> events = EventLog::WaitFor(kAnswers);
    ASSERT_EQ(events.size(), kAnswers);
    const std::vector<ScanResponse> records = TakeAll();
    ASSERT_EQ(records.size(), kAnswers);
    // Taken in several batches: events and records keep the arrival order
    // across them, and the n-th event goes with the n-th record.
    for (std::size_t i = 0; i < kAnswers; ++i) {
        ASSERT_EQ(records[i].mac.bytes[4], static_cast<std::uint8_t>(i >> 8)) << "record " << i;
        ASSERT_EQ(records[i].mac.bytes[5], static_cast<std::uint8_t>(i)) << "record " << i;
        ASSERT_EQ(events[i], (Event{VEMO_EVENT_SCAN_ANSWER, ToMac(records[i].mac)}))
            << "event " << i;
    }
}

TEST_F(ReceiveTest, TakerOnAnotherThreadGetsEachEventsRecordWhileAnswersArrive) {
    // Across the end of one of the queue's chunks (some 6200 of these records
    // each), taken while they are filled: a record published before it was
    // written, or a chunk handed back while still in use, shows as a wrong or
    // missing MAC.
    constexpr std::size_t kAnswers = 10000;
    ASSERT_EQ(library_->Start(), 1);
    std::vector<Mac> taken;
    std::thread taker([&] {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        ScanResponse record;
        while (taken.size() < kAnswers && std::chrono::steady_clock::now() < give_up) {
            if (library_->GetResponse(&record) == 1) {
                taken.push_back(ToMac(record.mac));
            } else {
                std::this_thread::yield();
            }
        }
    });
    const bool announced = SendNumberedAnswers(kAnswers, "taken-while-arriving-");
    taker.join();
    ASSERT_TRUE(announced);
    const std::vector<Event> events = EventLog::WaitFor(kAnswers);
    ASSERT_EQ(events.size(), kAnswers);
    ASSERT_EQ(taken.size(), kAnswers);
    for (std::size_t i = 0; i < kAnswers; ++i) {
        ASSERT_EQ(taken[i], NumberedMac(i)) << "record " << i;
        ASSERT_EQ(events[i], ScanEvent(taken[i])) << "event " << i;
    }
    ScanResponse left;
    EXPECT_EQ(library_->GetResponse(&left), 0);
}

TEST_F(ReceiveTest, SocketsAreDrainedWhileTheCallbackRunsLong) {
    // A callback that takes its time (a caller's lock, a preempted thread)
    // must not leave the answers arriving meanwhile in the sockets, whose
    // buffers a burst overflows; they wait in order for their events.
    HeldCallback held;
    EventLog::SetHook([&held](const Event& event) { held.Hold(event); });
    ASSERT_EQ(library_->Start(), 1);
    const std::vector<int> sockets = EndpointDescriptors();
    ASSERT_FALSE(sockets.empty());
    modules_->Send(ScanAnswer(NumberedMac(0), "held"));
    ASSERT_TRUE(held.WaitUntilEntered()) << "the first answer's callback never ran";

    constexpr std::size_t kAnswers = 600;
    constexpr std::size_t kStep = 50;
    bool drained = true;
    for (std::size_t sent = 1; sent <= kAnswers && drained;) {
        for (const std::size_t end = sent + kStep; sent < end; ++sent) {
            modules_->Send(ScanAnswer(NumberedMac(sent), "while-held-" + std::to_string(sent)));
        }
        drained = WaitUntilDrained(sockets, std::chrono::seconds(5));
        EXPECT_TRUE(drained) << "the sockets still held answers after " << sent - 1
                             << " were sent while the callback ran";
    }
    held.Release();
    const std::vector<Event> events = EventLog::WaitFor(kAnswers + 1);
    ASSERT_EQ(events.size(), kAnswers + 1);
    const std::vector<ScanResponse> records = TakeAll();
    ASSERT_EQ(records.size(), kAnswers + 1);
    for (std::size_t i = 0; i <= kAnswers; ++i) {
        ASSERT_EQ(events[i], ScanEvent(NumberedMac(i))) << "event " << i;
        ASSERT_EQ(ToMac(records[i].mac), NumberedMac(i)) << "record " << i;
    }
}

TEST_F(ReceiveTest, CallbackMayCallBackIntoTheLibrary) {
    std::vector<Mac> taken_inside;  // written on the receive thread, read after Stop
    std::vector<std::int32_t> scan_results;
    EventLog::SetHook([&](const Event& event) {
        ScanResponse record;
        if (event.kind == VEMO_EVENT_SCAN_ANSWER && library_->GetResponse(&record) == 1) {
            taken_inside.push_back(ToMac(record.mac));
        }
        scan_results.push_back(library_->SendModuleScan());
    });
    // Tied to lo, the endpoint's scans go out (and come back, to be ignored).
    ASSERT_EQ(library_->SetNetworkDevice(0, "127.0.0.1"), 1);
    ASSERT_EQ(library_->Start(), 1);
    modules_->Send(ScanAnswer(kMacA, "a"));
    modules_->Send(ScanAnswer(kMacC, "c"));
    ASSERT_EQ(EventLog::WaitFor(2).size(), 2u);
    EXPECT_EQ(library_->Stop(), 1);
    EXPECT_EQ(taken_inside, (std::vector<Mac>{kMacA, kMacC}));
    EXPECT_EQ(scan_results, (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(EventLog::WaitFor(2).size(), 2u);
    ScanResponse left;
    EXPECT_EQ(library_->GetResponse(&left), 0);
}

TEST_F(ReceiveTest, CallbackMayStopTheEngine) {
    std::int32_t stop_result = -1;
    EventLog::SetHook([&](const Event&) { stop_result = library_->Stop(); });
    ASSERT_EQ(library_->Start(), 1);
    modules_->Send(ScanAnswer(kMacA, "a"));
    ASSERT_EQ(EventLog::WaitFor(1).size(), 1u);
    // Waits for the thread that stopped itself; then the engine starts anew.
    EXPECT_EQ(library_->Stop(), 1);
    EXPECT_EQ(stop_result, 1);
    EventLog::SetHook(nullptr);
    EXPECT_EQ(library_->Start(), 1);
    modules_->Send(ScanAnswer(kMacB, "b"));
    EXPECT_EQ(EventLog::WaitFor(2).back(), ScanEvent(kMacB));
}

}  // namespace
}  // namespace fl::test
