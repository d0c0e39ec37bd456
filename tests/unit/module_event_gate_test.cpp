#include "core/module_event_gate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

using NextBatch = fl::ModuleEventGate::NextBatch;

constexpr auto kNoTimeLimit = std::chrono::hours(1);
constexpr auto kOneAtATime = std::chrono::steady_clock::duration::zero();
constexpr auto kNoWait = std::chrono::steady_clock::duration::zero();

// "r3", "o1": appended rather than `"r" + std::to_string(n)`, whose inlined
// insert g++ 12 misreads as an overlapping copy (-Wrestrict) at -O3.
std::string Tagged(char kind, int number) {
    std::string text(1, kind);
    text += std::to_string(number);
    return text;
}

// The gate between a fake library and a fake window: the library queues a
// record and announces it, the window handles posted events in order and logs
// what reaches its table ("r<n>" for record n, "o<n>" for event n of another kind).
class GateModel {
  public:
    struct Posted {
        bool answer;
        std::uint64_t answersBefore;
        int other;
    };

    void Answer(bool withRecord = true) {
        const int id = nextRecord_++;
        if (withRecord) records_.push_back(id);
        announced_.push_back(Tagged('r', id));
        if (gate.AnnounceAnswer()) posted.push_back({true, 0, 0});
    }

    void Other() {
        const int id = nextOther_++;
        announced_.push_back(Tagged('o', id));
        posted.push_back({false, gate.AnnounceOther(), id});
    }

    // A batch of budget, never waiting for a burst to end.
    void HandleNext(std::chrono::steady_clock::duration budget) { HandleNext({budget, kNoWait}); }

    void HandleNext(const fl::ModuleEventGate::BatchBudgets& budgets) {
        ASSERT_FALSE(posted.empty());
        const Posted event = posted.front();
        posted.pop_front();
        ++handled;
        const fl::ModuleEventGate::TakeRecord take = [this] {
            ++takes;
            if (onTake) onTake();
            if (records_.empty()) return false;
            table.push_back(Tagged('r', records_.front()));
            records_.pop_front();
            return true;
        };
        if (event.answer) {
            const NextBatch next = gate.TakeAnswers(take, budgets);
            if (next != NextBatch::None) posted.push_back({true, 0, 0});
            if (next == NextBatch::AfterPause) ++pauses;
        } else {
            gate.TakeAnswersBefore(event.answersBefore, take);
            table.push_back(Tagged('o', event.other));
        }
    }

    void HandleAll(std::chrono::steady_clock::duration budget) { HandleAll({budget, kNoWait}); }

    void HandleAll(const fl::ModuleEventGate::BatchBudgets& budgets) {
        for (int guard = 0; !posted.empty() && guard < 100000; ++guard) HandleNext(budgets);
        ASSERT_TRUE(posted.empty());
    }

    // What one event per record would have listed: everything in announcement order.
    [[nodiscard]] const std::vector<std::string>& Announced() const { return announced_; }

    fl::ModuleEventGate gate;
    std::deque<Posted> posted;
    std::vector<std::string> table;
    int handled = 0;
    int takes = 0;
    int pauses = 0;
    std::function<void()> onTake;

  private:
    std::deque<int> records_;
    std::vector<std::string> announced_;
    int nextRecord_ = 0;
    int nextOther_ = 0;
};

TEST(ModuleEventGate, ABurstOfAnswersPostsOneEventThatTakesEveryRecordInOrder) {
    GateModel m;
    for (int i = 0; i < 1000; ++i) m.Answer();
    EXPECT_EQ(m.posted.size(), 1u);
    EXPECT_EQ(m.gate.Owed(), 1000u);

    m.HandleAll(kNoTimeLimit);
    EXPECT_EQ(m.handled, 1);
    EXPECT_EQ(m.table, m.Announced());
    EXPECT_EQ(m.takes, 1000);
    EXPECT_EQ(m.gate.Owed(), 0u);
    EXPECT_EQ(m.gate.Taken(), 1000u);

    // The handler cleared its flag: the next answer posts again.
    m.Answer();
    EXPECT_EQ(m.posted.size(), 1u);
    m.HandleAll(kNoTimeLimit);
    EXPECT_EQ(m.table, m.Announced());
}

TEST(ModuleEventGate, ABatchOutOfTimePostsItselfAgainUntilNothingIsOwed) {
    GateModel m;
    for (int i = 0; i < 5; ++i) m.Answer();
    m.HandleNext(kOneAtATime);
    EXPECT_EQ(m.table.size(), 1u);
    EXPECT_EQ(m.gate.Owed(), 4u);
    ASSERT_EQ(m.posted.size(), 1u);  // its own follow-up
    EXPECT_TRUE(m.posted.front().answer);

    m.HandleAll(kOneAtATime);
    EXPECT_EQ(m.handled, 5);
    EXPECT_EQ(m.table, m.Announced());
    EXPECT_EQ(m.takes, 5);  // never more than announced
}

TEST(ModuleEventGate, NeverMoreThanOneScanAnswerEventIsOutstanding) {
    GateModel m;
    m.Answer();
    m.Answer();
    // An answer announced while the batch runs posts nothing: the batch that
    // runs out of time posts the one follow-up.
    m.onTake = [&] {
        m.onTake = nullptr;
        m.Answer();
    };
    m.HandleNext(kOneAtATime);
    EXPECT_EQ(m.posted.size(), 1u);
    EXPECT_EQ(m.gate.Owed(), 2u);

    m.HandleAll(kNoTimeLimit);
    EXPECT_EQ(m.table, m.Announced());
    EXPECT_EQ(m.gate.Owed(), 0u);
}

TEST(ModuleEventGate, AnAnswerAnnouncedDuringTheLastTakeIsNotLeftBehind) {
    GateModel m;
    m.Answer();
    m.onTake = [&] {
        m.onTake = nullptr;
        m.Answer();
    };
    m.HandleNext(kNoTimeLimit);  // takes the new one too, within its time
    EXPECT_EQ(m.table.size(), 2u);
    // Announced while the batch ran, it posted nothing of its own.
    EXPECT_TRUE(m.posted.empty());
    EXPECT_EQ(m.handled, 1);
    EXPECT_EQ(m.table, m.Announced());
    EXPECT_EQ(m.takes, 2);

    m.Answer();  // the batch is over: this one posts
    EXPECT_EQ(m.posted.size(), 1u);
}

TEST(ModuleEventGate, ABurstStillArrivingIsLeftInTheQueueUntilALookFindsNoNewAnswer) {
    GateModel m;
    const fl::ModuleEventGate::BatchBudgets budgets{kNoTimeLimit, kNoTimeLimit};
    for (int i = 0; i < 4; ++i) m.Answer();
    m.HandleNext(budgets);  // the burst's first look: answers came, none is taken
    EXPECT_TRUE(m.table.empty());
    EXPECT_EQ(m.takes, 0);
    EXPECT_EQ(m.pauses, 1);
    ASSERT_EQ(m.posted.size(), 1u);  // its own look after the pause

    m.Answer();  // one more while the window paused: it posts nothing
    EXPECT_EQ(m.posted.size(), 1u);
    m.HandleNext(budgets);
    EXPECT_TRUE(m.table.empty());
    EXPECT_EQ(m.pauses, 2);

    m.HandleNext(budgets);  // none came since: every answer is listed, in order
    EXPECT_EQ(m.table, m.Announced());
    EXPECT_TRUE(m.posted.empty());
    EXPECT_EQ(m.pauses, 2);

    // The next burst waits again.
    m.Answer();
    m.HandleNext(budgets);
    EXPECT_EQ(m.pauses, 3);
    m.HandleAll(budgets);
    EXPECT_EQ(m.table, m.Announced());
}

TEST(ModuleEventGate, AnswersArrivingDuringABatchMakeTheNextLookWaitAgain) {
    GateModel m;
    const fl::ModuleEventGate::BatchBudgets budgets{kOneAtATime, kNoTimeLimit};
    for (int i = 0; i < 3; ++i) m.Answer();
    m.HandleNext(budgets);  // first look: wait
    m.HandleNext(budgets);  // quiet since: one taken (one at a time)
    EXPECT_EQ(m.table.size(), 1u);
    m.onTake = [&] {
        m.onTake = nullptr;
        m.Answer();
    };
    m.HandleNext(budgets);  // takes one; an answer comes meanwhile
    EXPECT_EQ(m.table.size(), 2u);
    const int pausesBefore = m.pauses;
    m.HandleNext(budgets);  // so this look waits
    EXPECT_EQ(m.table.size(), 2u);
    EXPECT_EQ(m.pauses, pausesBefore + 1);
    m.HandleAll(budgets);
    EXPECT_EQ(m.table, m.Announced());
}

TEST(ModuleEventGate, AnswersArrivingLongerThanABurstAreTakenWithoutWaiting) {
    GateModel m;
    const fl::ModuleEventGate::BatchBudgets budgets{kNoTimeLimit, 20ms};
    for (int i = 0; i < 5; ++i) m.Answer();
    m.HandleNext(budgets);  // the burst's first look: wait
    EXPECT_EQ(m.pauses, 1);
    EXPECT_TRUE(m.table.empty());

    std::this_thread::sleep_for(30ms);  // past the time a burst waits
    m.Answer();                         // still arriving: a flood
    m.HandleNext(budgets);
    EXPECT_EQ(m.table, m.Announced());
    EXPECT_EQ(m.pauses, 1);
    EXPECT_TRUE(m.posted.empty());

    // Nothing owed: the next burst waits again.
    m.Answer();
    m.HandleNext(budgets);
    EXPECT_EQ(m.pauses, 2);
}

TEST(ModuleEventGate, ARecordTheLibraryDidNotKeepCountsAsTakenAndIsNotWaitedFor) {
    GateModel m;
    for (int i = 0; i < 3; ++i) m.Answer();
    m.Answer(false);
    m.Answer(false);
    m.HandleNext(kNoTimeLimit);
    // The batch ends at the empty queue, one of the two counted as taken.
    EXPECT_EQ(m.takes, 4);
    EXPECT_EQ(m.gate.Owed(), 1u);
    m.HandleAll(kNoTimeLimit);
    EXPECT_EQ(m.takes, 5);  // each announced answer tried once, as before
    EXPECT_EQ(m.gate.Owed(), 0u);
    EXPECT_EQ(m.table, (std::vector<std::string>{"r0", "r1", "r2"}));

    // Later answers go with their own records.
    m.Answer();
    m.HandleAll(kNoTimeLimit);
    EXPECT_EQ(m.table, (std::vector<std::string>{"r0", "r1", "r2", "r5"}));
}

TEST(ModuleEventGate, AnEventOfAnotherKindSeesExactlyTheAnswersBeforeIt) {
    GateModel m;
    for (int i = 0; i < 3; ++i) m.Answer();
    m.Other();  // a reconfigured event: it empties the table
    m.Answer();
    m.Answer();
    ASSERT_EQ(m.posted.size(), 2u);

    // The batch stops where the other event stands, with time to spare.
    m.HandleNext(kNoTimeLimit);
    EXPECT_EQ(m.table, (std::vector<std::string>{"r0", "r1", "r2"}));
    ASSERT_EQ(m.posted.size(), 2u);
    EXPECT_FALSE(m.posted.front().answer);
    EXPECT_TRUE(m.posted.back().answer);  // the rest comes after it

    m.HandleAll(kNoTimeLimit);
    EXPECT_EQ(m.table, m.Announced());
}

TEST(ModuleEventGate, AnEventOfAnotherKindTakesTheAnswersBeforeItThatNoBatchTookYet) {
    GateModel m;
    m.Other();  // nothing before it
    for (int i = 0; i < 4; ++i) m.Answer();
    m.Other();
    m.Other();
    m.Answer();
    // Handled in the order posted: the first other, then the answers' event
    // taking one, then the second other, which takes the three left before it.
    m.HandleNext(kOneAtATime);
    m.HandleNext(kOneAtATime);
    EXPECT_EQ(m.table, (std::vector<std::string>{"o0", "r0"}));
    m.HandleNext(kOneAtATime);
    EXPECT_EQ(m.table, (std::vector<std::string>{"o0", "r0", "r1", "r2", "r3", "o1"}));
    m.HandleAll(kOneAtATime);
    EXPECT_EQ(m.table, m.Announced());
}

TEST(ModuleEventGate, AnyInterleavingListsWhatOneEventPerRecordWould) {
    for (const auto budget : {kOneAtATime, std::chrono::steady_clock::duration(kNoTimeLimit)}) {
        for (unsigned seed = 1; seed <= 200; ++seed) {
            SCOPED_TRACE(seed);
            GateModel m;
            std::mt19937 random(seed);
            std::uniform_int_distribution<int> step(0, 9);
            for (int i = 0; i < 300; ++i) {
                const int s = step(random);
                if (s < 5) {
                    m.Answer();
                } else if (s < 6) {
                    m.Other();
                } else if (!m.posted.empty()) {
                    m.HandleNext(budget);
                }
            }
            m.HandleAll(budget);
            ASSERT_EQ(m.table, m.Announced());
            ASSERT_EQ(m.gate.Owed(), 0u);
        }
    }
}

TEST(ModuleEventGate, AWithdrawnEventOfAnotherKindHoldsNoBatchBack) {
    GateModel m;
    m.Answer();
    m.gate.AnnounceOther();
    m.gate.WithdrawOther();
    m.Answer();
    m.HandleAll(kNoTimeLimit);
    EXPECT_EQ(m.handled, 1);
    EXPECT_EQ(m.table, m.Announced());
}

TEST(ModuleEventGate, AnAnswerEventThatCouldNotBePostedLetsTheNextAnswerPost) {
    fl::ModuleEventGate gate;
    EXPECT_TRUE(gate.AnnounceAnswer());
    EXPECT_FALSE(gate.AnnounceAnswer());
    gate.AnswerEventNotPosted();
    EXPECT_TRUE(gate.AnnounceAnswer());
    EXPECT_EQ(gate.Owed(), 3u);
}

}  // namespace
