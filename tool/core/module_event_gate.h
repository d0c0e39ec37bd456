// Keeps the scan-answer events that cross from the library's receive thread to
// the window down to one outstanding posted event, however fast answers come.
//
// The receive thread counts every scan answer it announces and asks for a post
// only when no scan-answer event is outstanding; the window takes the records
// in batches and counts what it took. Every event of another kind carries the
// count of answers announced before it, and until it is handled no batch takes
// an answer announced after it: the table then sees the same records in the
// same order relative to those events as with one event per record.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace fl {

class ModuleEventGate {
  public:
    // Takes the oldest record from the library and adds it to the table;
    // false when the library gave none.
    using TakeRecord = std::function<bool()>;

    // Receive thread.

    // Counts one scan answer. True when the caller must post a scan-answer
    // event, because none is outstanding.
    bool AnnounceAnswer();
    // The scan-answer event asked for could not be posted: the next answer asks again.
    void AnswerEventNotPosted();
    // Registers an event of another kind that the caller is about to post and
    // gives the count of answers announced before it, which the event carries.
    std::uint64_t AnnounceOther();
    // Takes back the last AnnounceOther when its event could not be posted.
    void WithdrawOther();

    // Window thread.

    // How long one batch may take records. While a burst of answers is
    // arriving batches are short and pause between them, so that a receive
    // thread sharing the window's core gets it back before its socket buffer
    // fills; but only for the burst's first paceFor: answers arriving longer
    // than any scan's burst are a flood, and pausing would only pile them up
    // in the library's queue. Batches are long once one saw no answer come.
    struct BatchBudgets {
        std::chrono::steady_clock::duration arriving;
        std::chrono::steady_clock::duration quiet;
        std::chrono::steady_clock::duration paceFor;
    };
    // What the caller does after a batch.
    enum class NextBatch {
        None,        // nothing owed
        Now,         // records owed: post the event again
        AfterPause,  // records owed, a burst still arriving: post it again after a pause
    };

    // Handles a scan-answer event: takes records one by one, never more than
    // announced and none announced after a pending event of another kind,
    // until none is owed, the library gives none or the budget has passed (at
    // least one is tried). The first batch of a burst is short too.
    NextBatch TakeAnswers(const TakeRecord& take, const BatchBudgets& budgets);
    // First step of handling an event of another kind: takes the records
    // announced before it (answersBefore, as AnnounceOther gave) and lets
    // batches go past it from now on.
    void TakeAnswersBefore(std::uint64_t answersBefore, const TakeRecord& take);

    // Answers announced and not yet taken.
    [[nodiscard]] std::uint64_t Owed() const;
    [[nodiscard]] std::uint64_t Taken() const { return taken_; }

  private:
    // How far a batch may take: up to the oldest event of another kind still pending.
    [[nodiscard]] std::uint64_t BatchLimit() const;

    std::atomic<std::uint64_t> announced_{0};
    // Set by whoever posts a scan-answer event, cleared by its handler only
    // when it leaves nothing owed, so an answer announced after that always
    // gets a post.
    std::atomic<bool> answerEventOutstanding_{false};
    // Answers announced before each posted event of another kind, oldest first.
    mutable std::mutex othersMutex_;
    std::deque<std::uint64_t> pendingOthers_;
    // A record the library did not give counts as taken too, so the window
    // never waits for a record the library did not keep.
    std::uint64_t taken_ = 0;
    // No answer came while the last batch ran.
    bool lastBatchQuiet_ = false;
    // When the first batch of the burst now arriving began; none between bursts.
    std::optional<std::chrono::steady_clock::time_point> burstStart_;
};

}  // namespace fl
