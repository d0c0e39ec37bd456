// An answer that says otherwise than the one that ended a module's request,
// shortly after: caught once, for the same module only, within the window.
#include "core/answer_contradiction.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

#include "scan_response_builder.h"

namespace {

using namespace std::chrono_literals;
using Clock = fl::AnswerContradiction::Clock;

// One answer that arrives after module 1's request has ended with Invalid Password. The after
// field is counted from that end, and contradicts is the outcome the watch must hand back, or
// nullopt when the answer is to be passed over.
struct LaterAnswer {
    const char* name;
    std::uint8_t module;  // last MAC byte; the request went to module 1
    int kind;
    std::chrono::milliseconds after;
    std::optional<int> contradicts;
};

TEST(AnswerContradiction, CaughtForAnotherOutcomeOfTheSameModuleWithinTheWindowOnly) {
    const std::vector<LaterAnswer> cases = {
        {"the module's own answer after a forged one", 1, VEMO_EVENT_RECONFIGURED, 200ms,
         VEMO_EVENT_INVALID_PASSWORD},
        {"another refusal", 1, VEMO_EVENT_INVALID_CONFIGURATION, 10ms, VEMO_EVENT_INVALID_PASSWORD},
        {"at the window's end", 1, VEMO_EVENT_RECONFIGURED, 3000ms, VEMO_EVENT_INVALID_PASSWORD},
        {"the same answer again", 1, VEMO_EVENT_INVALID_PASSWORD, 10ms, std::nullopt},
        {"another module", 2, VEMO_EVENT_RECONFIGURED, 10ms, std::nullopt},
        {"after the window", 1, VEMO_EVENT_RECONFIGURED, 3001ms, std::nullopt},
        {"a scan answer", 1, VEMO_EVENT_SCAN_ANSWER, 10ms, std::nullopt},
        {"an unknown kind", 1, 9, 10ms, std::nullopt},
    };
    const Clock::time_point ended = Clock::now();
    for (const LaterAnswer& c : cases) {
        // Each case gets a watch of its own: a contradiction is told once per request, so a shared
        // watch would stay silent in the rows after the first one caught.
        fl::AnswerContradiction watch(3000ms);
        watch.Ended(fl::test::ModuleMac(1), VEMO_EVENT_INVALID_PASSWORD, ended);
        // The end of the window still counts: with a window of 3000 ms an answer after 3000 ms is
        // caught and one after 3001 ms is not.
        EXPECT_EQ(watch.Contradicts(fl::test::ModuleMac(c.module), c.kind, ended + c.after),
                  c.contradicts)
            << c.name;
    }
}

TEST(AnswerContradiction, CaughtOnceARequestAndNeverBeforeOneEnded) {
    const Clock::time_point start = Clock::now();
    fl::AnswerContradiction watch(3000ms);
    // Nothing has ended yet, so there is no outcome to compare this answer with.
    EXPECT_FALSE(watch.Contradicts(fl::test::ModuleMac(1), VEMO_EVENT_RECONFIGURED, start));

    watch.Ended(fl::test::ModuleMac(1), VEMO_EVENT_RECONFIGURED, start);
    EXPECT_EQ(watch.Contradicts(fl::test::ModuleMac(1), VEMO_EVENT_INVALID_PASSWORD, start + 5ms),
              VEMO_EVENT_RECONFIGURED);
    // A flood of them is told once.
    EXPECT_FALSE(
        watch.Contradicts(fl::test::ModuleMac(1), VEMO_EVENT_INVALID_PASSWORD, start + 6ms));
    // Even a different outcome than the one already told stays silent, since the limit is per
    // request and not per outcome.
    EXPECT_FALSE(
        watch.Contradicts(fl::test::ModuleMac(1), VEMO_EVENT_INVALID_CONFIGURATION, start + 7ms));

    // The next request is watched afresh; a request that got no answer is not.
    watch.Ended(fl::test::ModuleMac(2), VEMO_EVENT_INVALID_CONFIGURATION, start + 10ms);
    EXPECT_FALSE(watch.Contradicts(fl::test::ModuleMac(1), VEMO_EVENT_RECONFIGURED, start + 11ms));
    // The report made for module 1 does not use up this one: Ended starts a new watch, and the
    // value returned is module 2's own outcome.
    EXPECT_EQ(watch.Contradicts(fl::test::ModuleMac(2), VEMO_EVENT_RECONFIGURED, start + 12ms),
              VEMO_EVENT_INVALID_CONFIGURATION);
    // Kind 0 ends a request without an answer, so no later answer can contradict it.
    watch.Ended(fl::test::ModuleMac(3), 0, start + 20ms);
    EXPECT_FALSE(watch.Contradicts(fl::test::ModuleMac(3), VEMO_EVENT_RECONFIGURED, start + 21ms));
}

TEST(AnswerContradiction, TheNoticeNamesTheModuleAndBothAnswers) {
    // The first outcome is passed before the later one, but the sentence names the later one
    // first: "Reconfigured after Invalid Password".
    EXPECT_EQ(fl::ContradictionNotice(fl::test::ModuleMac(0x5E), VEMO_EVENT_INVALID_PASSWORD,
                                      VEMO_EVENT_RECONFIGURED)
                  .English(),
              "02-1A-2B-3C-4D-5E answered Reconfigured after Invalid Password to the same "
              "request: one of the two answers was not its own; scan to see what it holds");
    EXPECT_STREQ(fl::AnswerOutcomeText(VEMO_EVENT_INVALID_CONFIGURATION), "Invalid Configuration");
    // A scan answer is not the outcome of a request, so there is no text for it; a caller has to
    // check for nullptr before using the result.
    EXPECT_EQ(fl::AnswerOutcomeText(VEMO_EVENT_SCAN_ANSWER), nullptr);
}

}  // namespace
