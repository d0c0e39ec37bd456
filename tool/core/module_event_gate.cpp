#include "core/module_event_gate.h"

#include <algorithm>

namespace fl {

bool ModuleEventGate::AnnounceAnswer() {
    // Counted before the flag is looked at: a handler that cleared the flag
    // and then read the count without this answer leaves the flag clear for us.
    announced_.fetch_add(1);
    return !answerEventOutstanding_.exchange(true);
}

void ModuleEventGate::AnswerEventNotPosted() { answerEventOutstanding_.store(false); }

std::uint64_t ModuleEventGate::AnnounceOther() {
    const std::uint64_t before = announced_.load();
    std::lock_guard lock(othersMutex_);
    pendingOthers_.push_back(before);
    return before;
}

void ModuleEventGate::WithdrawOther() {
    std::lock_guard lock(othersMutex_);
    if (!pendingOthers_.empty()) pendingOthers_.pop_back();
}

std::uint64_t ModuleEventGate::BatchLimit() const {
    // The count first: an event of another kind registered before an answer
    // counted in it is then seen here as well.
    const std::uint64_t announced = announced_.load();
    std::lock_guard lock(othersMutex_);
    return pendingOthers_.empty() ? announced : std::min(announced, pendingOthers_.front());
}

ModuleEventGate::NextBatch ModuleEventGate::TakeAnswers(const TakeRecord& take,
                                                        const BatchBudgets& budgets) {
    // The flag stays set while the event is handled: answers announced
    // meanwhile post nothing, the handler decides when the next look is.
    const auto start = std::chrono::steady_clock::now();
    if (!burstStart_) burstStart_ = start;
    const std::uint64_t announced = announced_.load();
    const bool arriving = announced != lastLook_;
    lastLook_ = announced;
    if (arriving && start - *burstStart_ < budgets.waitFor) return NextBatch::AfterPause;
    const auto until = start + budgets.batch;
    while (taken_ < BatchLimit()) {
        ++taken_;
        if (!take()) break;  // the queue is empty: nothing more to take now
        if (std::chrono::steady_clock::now() >= until) break;
    }
    if (Owed() > 0) return NextBatch::Now;
    // The next answer may be the first of a burst.
    burstStart_.reset();
    lastLook_ = announced_.load();
    answerEventOutstanding_.store(false);
    // An answer announced between the look at Owed and the clearing saw the
    // flag still set and posted nothing: it is this batch's to post.
    if (Owed() > 0 && !answerEventOutstanding_.exchange(true)) return NextBatch::Now;
    return NextBatch::None;
}

void ModuleEventGate::TakeAnswersBefore(std::uint64_t answersBefore, const TakeRecord& take) {
    // Each is tried once, as its own event would have done.
    while (taken_ < answersBefore) {
        ++taken_;
        take();
    }
    std::lock_guard lock(othersMutex_);
    if (!pendingOthers_.empty()) pendingOthers_.pop_front();
}

std::uint64_t ModuleEventGate::Owed() const { return announced_.load() - taken_; }

}  // namespace fl
