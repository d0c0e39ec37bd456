// Which callback the receive thread calls: one at a time, registered with or
// without a context, each registration replacing the one before.
#include <chrono>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

#include "engine_fixture.h"

namespace fl::test {
namespace {

// What one context was handed, recorded by the callback with a context.
struct ContextLog {
    std::mutex mutex;
    std::vector<Event> events;

    std::vector<Event> Events() {
        std::lock_guard lock(mutex);
        return events;
    }
};

void RecordWithContext(std::int32_t kind, const MacAddress* mac, void* context) {
    auto* log = static_cast<ContextLog*>(context);
    std::lock_guard lock(log->mutex);
    log->events.push_back({kind, ToMac(*mac)});
}

// The answer's record, taken within a deadline. The receive thread announces
// a record in the same hold of the engine lock that publishes it, so once it
// is taken its event has been delivered, or never will be.
bool TakeRecord(VemoExports& library, ScanResponse& record) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (library.GetResponse(&record) == 1) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

enum class Registration { Plain, PlainNone, FirstContext, SecondContext, ContextNone };
enum class Receiver { Nobody, Plain, FirstContext, SecondContext };

struct CallbackCase {
    const char* name;
    std::vector<Registration> registrations;  // after the fixture's plain one
    Receiver receiver;
};

void PrintTo(const CallbackCase& c, std::ostream* out) { *out << c.name; }

const CallbackCase kCases[] = {
    {"ContextReplacesPlain", {Registration::FirstContext}, Receiver::FirstContext},
    {"PlainReplacesContext", {Registration::FirstContext, Registration::Plain}, Receiver::Plain},
    {"ContextAfterPlainAgain",
     {Registration::FirstContext, Registration::Plain, Registration::SecondContext},
     Receiver::SecondContext},
    {"PlainNoneRemovesContext",
     {Registration::FirstContext, Registration::PlainNone},
     Receiver::Nobody},
    {"ContextNoneRemovesPlain", {Registration::ContextNone}, Receiver::Nobody},
    {"SecondContextReplacesFirst",
     {Registration::FirstContext, Registration::SecondContext},
     Receiver::SecondContext},
    {"PlainAfterContextNone",
     {Registration::FirstContext, Registration::ContextNone, Registration::Plain},
     Receiver::Plain},
};

class CallbackTest : public EngineTest, public ::testing::WithParamInterface<CallbackCase> {
  protected:
    void Register(Registration registration) {
        switch (registration) {
            case Registration::Plain:
                EXPECT_EQ(library_->RegisterCallBack(&EventLog::Callback), &EventLog::Callback);
                return;
            case Registration::PlainNone:
                EXPECT_EQ(library_->RegisterCallBack(nullptr), nullptr);
                return;
            case Registration::FirstContext:
                EXPECT_EQ(library_->RegisterCallBackWithContext(&RecordWithContext, &first_), 1);
                return;
            case Registration::SecondContext:
                EXPECT_EQ(library_->RegisterCallBackWithContext(&RecordWithContext, &second_), 1);
                return;
            case Registration::ContextNone:
                EXPECT_EQ(library_->RegisterCallBackWithContext(nullptr, &first_), 1);
                return;
        }
    }

    ContextLog first_;
    ContextLog second_;
};

TEST_P(CallbackTest, OnlyTheLastRegistrationHearsTheAnswer) {
    const CallbackCase& c = GetParam();
    for (const Registration registration : c.registrations) Register(registration);
    ASSERT_EQ(library_->Start(), 1);
    modules_->Send(ScanAnswer(kMacA, "heard"));
    ScanResponse record;
    ASSERT_TRUE(TakeRecord(*library_, record)) << "no record of the answer within 10 s";
    ASSERT_EQ(ToMac(record.mac), kMacA);

    const std::vector<Event> heard = {{VEMO_EVENT_SCAN_ANSWER, kMacA}};
    const auto expect = [&](Receiver receiver) {
        return c.receiver == receiver ? heard : std::vector<Event>{};
    };
    // Asks for no event: gives what was recorded at once.
    EXPECT_EQ(EventLog::WaitFor(0), expect(Receiver::Plain));
    EXPECT_EQ(first_.Events(), expect(Receiver::FirstContext));
    EXPECT_EQ(second_.Events(), expect(Receiver::SecondContext));
}

INSTANTIATE_TEST_SUITE_P(Registrations, CallbackTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CallbackCase>& param) {
                             return std::string(param.param.name);
                         });

// The logs outlive the receive thread: the fixture stops it before they go.
class CallbackFromCallbackTest : public EngineTest {
  protected:
    ContextLog log_;
};

// A callback may register another from inside a call: the next event goes to it.
TEST_F(CallbackFromCallbackTest, TheCallbackItRegistersHearsTheNextEvent) {
    EventLog::SetHook([this](const Event&) {
        EXPECT_EQ(library_->RegisterCallBackWithContext(&RecordWithContext, &log_), 1);
    });
    ASSERT_EQ(library_->Start(), 1);
    modules_->Send(ScanAnswer(kMacA, "to the plain one"));
    ScanResponse record;
    ASSERT_TRUE(TakeRecord(*library_, record)) << "no record of the first answer within 10 s";
    modules_->Send(ScanAnswer(kMacB, "to the one with a context"));
    ASSERT_TRUE(TakeRecord(*library_, record)) << "no record of the second answer within 10 s";
    EXPECT_EQ(ToMac(record.mac), kMacB);
    EXPECT_EQ(EventLog::WaitFor(0), (std::vector<Event>{{VEMO_EVENT_SCAN_ANSWER, kMacA}}));
    EXPECT_EQ(log_.Events(), (std::vector<Event>{{VEMO_EVENT_SCAN_ANSWER, kMacB}}));
}

}  // namespace
}  // namespace fl::test
