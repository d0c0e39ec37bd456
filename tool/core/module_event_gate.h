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

    // How scan-answer events take records. While a burst of answers is still
    // arriving, its answers wait in the library's queue, and the window looks
    // again after a pause until one look finds that none came since the last:
    // listing them as they come kept the window's thread busy, and at normal
    // priority the scheduler may put it on the receive thread's core, which
    // then left a stock-sized socket buffer to overflow. Only for a burst's
    // first waitFor: answers that keep arriving longer are a flood, and
    // waiting would only pile them up. Then batches of up to batch each.
    struct BatchBudgets {
        std::chrono::steady_clock::duration batch;
        std::chrono::steady_clock::duration waitFor;
    };
    // What the caller does after handling a scan-answer event.
    enum class NextBatch {
        None,        // nothing owed
        Now,         // records owed: post the event again
        AfterPause,  // answers still arriving: post it again after a pause
    };

    // Handles a scan-answer event: unless a burst is still arriving, takes
    // records one by one, never more than announced and none announced after
    // a pending event of another kind, until none is owed, the library gives
    // none or the batch budget has passed (at least one is tried).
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
    // Answers announced when the last scan-answer event was handled.
    std::uint64_t lastLook_ = 0;
    // When the first event of the burst now arriving was handled; none between bursts.
    std::optional<std::chrono::steady_clock::time_point> burstStart_;
};

}  // namespace fl
