// What the engine tests share: the library loaded afresh for every test
// inside a private network namespace, a recorder for its events, a sender of
// module answers to 127.0.0.1:3250 and a capture of what leaves through lo.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "vemo/vemo.h"
#include "vemo_exports.h"

namespace fl::test {

using Mac = std::array<std::uint8_t, 6>;

Mac ToMac(const MacAddress& mac);
MacAddress ToMacAddress(const Mac& mac);

struct Event {
    std::int32_t kind;
    Mac mac;
    bool operator==(const Event&) const = default;
};

// Events as the callback saw them, in order. While a hook is set the
// callback runs it too, on the receive thread, after recording.
class EventLog {
  public:
    static void Callback(std::int32_t kind, const MacAddress* mac);
    static void Clear();
    static void SetHook(std::function<void(const Event&)> hook);
    // Waits (bounded) until at least count events are recorded; gives them all.
    static std::vector<Event> WaitFor(std::size_t count,
                                      std::chrono::milliseconds limit = std::chrono::seconds(10));
};

// Sends module answers from an ephemeral port to 127.0.0.1:3250.
class AnswerSender {
  public:
    AnswerSender();
    ~AnswerSender();
    void Send(std::string_view bytes) const;

  private:
    int fd_ = -1;
};

struct SentDatagram {
    std::string device;  // the interface it left through
    std::string source;  // "a.b.c.d:port"
    std::string destination;
    std::string payload;
};

// Every UDP datagram to port 3250 that left through the device (every
// device: nullptr) since the last Take(), in the order sent; a send has
// passed the capture by the time the sending call returns.
class BroadcastCapture {
  public:
    explicit BroadcastCapture(const char* device = "lo");
    ~BroadcastCapture();
    bool Ready() const { return fd_ >= 0; }
    std::vector<SentDatagram> Take() const;

  private:
    int fd_ = -1;
};

// The i-th of many modules: kMacB's first four bytes, then i.
Mac NumberedMac(std::size_t i);

// A scan answer of a module with this MAC and host name.
std::string ScanAnswer(const Mac& mac, std::string_view host_name);

// Whether a fresh socket could bind 0.0.0.0:3250 now (optionally tied to a device).
bool PortFree(const char* device = nullptr);

class EngineTest : public ::testing::Test {
  protected:
    // Enters the private namespace (once per process) before the members of a
    // derived fixture are built, so that their sockets lie in it too.
    EngineTest();
    void SetUp() override;
    void TearDown() override;

    // Takes every queued record.
    std::vector<ScanResponse> TakeAll() const;

    // Sends the answers of NumberedMac(0) to NumberedMac(count - 1), host
    // names host_name followed by the number, in steps that the receive
    // thread has announced before the next: no socket buffer overflows,
    // however slow the build. False when a step was not announced in time.
    // Their type and seed are 127 characters long, so that the queue keeps
    // each record in some 340 bytes and 10,000 of them fill more than one
    // of its chunks.
    bool SendNumberedAnswers(std::size_t count, const std::string& host_name) const;

    // Opened with dlopen so that its load hook runs inside the test's
    // namespace, and closed (really unloaded) again at the end.
    std::unique_ptr<fl::test::VemoExports> library_;
    std::unique_ptr<AnswerSender> modules_;  // made inside the namespace

  private:
    std::string notIsolated_;  // why the namespace could not be entered
};

inline constexpr Mac kMacA = {0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
inline constexpr Mac kMacB = {0x02, 0x00, 0x00, 0x00, 0x00, 0x0B};
inline constexpr Mac kMacC = {0x0A, 0xBC, 0xDE, 0xF0, 0x12, 0x34};
inline constexpr Mac kNoMac = {0, 0, 0, 0, 0, 0};

}  // namespace fl::test
