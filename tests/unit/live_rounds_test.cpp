/*
 * Runs fl::LiveRounds through scripted scan rounds and checks which modules it calls stale. In a
 * round, the modules that answer go to Heard, EndRound then closes the round and returns the
 * modules that turned stale in it, and IsStale is asked afterwards. The scripts pin the limit of
 * two missed rounds in a row; a second test covers the kept answer time and Clear.
 */
#include "core/live_rounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "core/module_table.h"
#include "scan_response_builder.h"

namespace {

MacAddress Mac(std::uint8_t last) { return fl::test::ModuleAnswer(last, 0).mac; }

bool Contains(const std::vector<MacAddress>& macs, const MacAddress& mac) {
    return std::any_of(macs.begin(), macs.end(),
                       [&mac](const MacAddress& m) { return fl::SameMac(m, mac); });
}

// One scripted scan round: which modules answer in it, and which are stale
// once it has ended.
struct Round {
    std::vector<std::uint8_t> answering;
    std::vector<std::uint8_t> staleAfter;
};

struct Script {
    const char* name;
    std::vector<Round> rounds;
};

TEST(LiveRounds, AModuleIsStaleAfterMissingTwoRoundsAndBackWhenItAnswers) {
    const std::vector<Script> scripts = {
        {"always answering", {{{1}, {}}, {{1}, {}}, {{1}, {}}, {{1}, {}}}},
        {"one round missed is not enough", {{{1}, {}}, {{}, {}}, {{1}, {}}, {{}, {}}, {{1}, {}}}},
        {"two rounds missed", {{{1}, {}}, {{}, {}}, {{}, {1}}, {{}, {1}}, {{}, {1}}}},
        {"back on its next answer", {{{1}, {}}, {{}, {}}, {{}, {1}}, {{1}, {}}, {{}, {}}}},
        {"stale again after two more",
         {{{1}, {}}, {{}, {}}, {{}, {1}}, {{1}, {}}, {{}, {}}, {{}, {1}}}},
        {"each module on its own",
         {{{1, 2}, {}}, {{2}, {}}, {{2}, {1}}, {{1}, {}}, {{1}, {2}}, {{1, 2}, {}}}},
    };
    for (const Script& script : scripts) {
        fl::LiveRounds rounds;
        // The modules stale after the previous round. Heard must return true exactly for these, so
        // its result tells the caller that a stale module has come back.
        std::vector<std::uint8_t> stale;
        for (std::size_t r = 0; r < script.rounds.size(); ++r) {
            const Round& round = script.rounds[r];
            for (const std::uint8_t m : round.answering) {
                const bool wasStale = std::count(stale.begin(), stale.end(), m) != 0;
                EXPECT_EQ(rounds.Heard(Mac(m), static_cast<std::time_t>(100 + r)), wasStale)
                    << script.name << ", round " << r << ", module " << int(m);
            }
            const std::vector<MacAddress> became = rounds.EndRound();
            // Both modules are checked in every script. Where a script names only module 1, module
            // 2 is one never heard, which must not turn stale.
            for (const std::uint8_t m : {std::uint8_t{1}, std::uint8_t{2}}) {
                const bool expected =
                    std::count(round.staleAfter.begin(), round.staleAfter.end(), m) != 0;
                EXPECT_EQ(rounds.IsStale(Mac(m)), expected)
                    << script.name << ", round " << r << ", module " << int(m);
                // An answer in this round ends the old staleness, so only a module stale before
                // and silent now counts here. In "two rounds missed", round 2 names module 1 in
                // became, and rounds 3 and 4 leave it stale but unnamed.
                const bool wasStale =
                    std::count(stale.begin(), stale.end(), m) != 0 &&
                    std::count(round.answering.begin(), round.answering.end(), m) == 0;
                // Named by EndRound only in the round it turned stale.
                EXPECT_EQ(Contains(became, Mac(m)), expected && !wasStale)
                    << script.name << ", round " << r << ", module " << int(m);
            }
            stale = round.staleAfter;
        }
    }
}

TEST(LiveRounds, KeepsTheTimeOfTheLastAnswerAndForgetsOnClear) {
    fl::LiveRounds rounds;
    EXPECT_FALSE(rounds.LastSeen(Mac(1)).has_value());
    rounds.Heard(Mac(1), 1000);
    rounds.Heard(Mac(1), 1005);
    // The first call closes the round that held both answers; only the next two are misses, so it
    // takes all three to make the module stale.
    rounds.EndRound();
    rounds.EndRound();
    rounds.EndRound();
    ASSERT_TRUE(rounds.LastSeen(Mac(1)).has_value());
    EXPECT_EQ(*rounds.LastSeen(Mac(1)), 1005);
    EXPECT_TRUE(rounds.IsStale(Mac(1)));
    rounds.Clear();
    EXPECT_FALSE(rounds.IsStale(Mac(1)));
    EXPECT_FALSE(rounds.LastSeen(Mac(1)).has_value());
    // A module never heard is never stale, however many rounds pass.
    rounds.EndRound();
    rounds.EndRound();
    EXPECT_FALSE(rounds.IsStale(Mac(1)));
}

}  // namespace
