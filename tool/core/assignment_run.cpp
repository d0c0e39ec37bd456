/*
 * Keeps the state of a plan being carried out, one request at a time. Next hands out the row to
 * send, Finish records how it ended, and the two alternate until Next has nothing more; Cancel
 * gives up the rows not yet handed out. While awaited_ holds a row, Next gives none. Rows keep the
 * plan's index throughout, and turn decides only the order in which they are handed out.
 */
#include "core/assignment_run.h"

#include <algorithm>

#include "core/answer_contradiction.h"
#include "core/strings.h"

namespace fl {

// Refusals are not looked at: a refused row would start as Waiting like any other, so
// AnyRowRefused has to be asked before a run is made.
AssignmentRun::AssignmentRun(const std::vector<AssignmentRow>& rows) {
    rows_.reserve(rows.size());
    for (const AssignmentRow& row : rows) {
        rows_.push_back({row.unchanged ? AssignmentStep::Unchanged : AssignmentStep::Waiting,
                         {},
                         row.turn,
                         row.after});
    }
}

std::optional<std::size_t> AssignmentRun::Next() {
    // An empty result can also mean that an answer is still awaited, so it doesn't show that the
    // run is over; Finished does.
    if (awaited_ || cancelled_) return std::nullopt;
    while (true) {
        auto next = rows_.end();
        for (auto row = rows_.begin(); row != rows_.end(); ++row) {
            if (row->step == AssignmentStep::Waiting &&
                (next == rows_.end() || row->turn < next->turn))
                next = row;
        }
        if (next == rows_.end()) return std::nullopt;
        // The row named by after has an earlier turn, so its outcome is settled by now. Anything
        // but a reconfiguration means that its module may still hold the address.
        if (next->after && rows_[*next->after].outcome != text::kReconfigured.english) {
            // Its new address is still taken: sending would give it twice.
            next->step = AssignmentStep::Answered;
            next->outcome = text::kAssignStillHeld.english;
            // The skip passes down a chain: if C doesn't answer, B, which was to take C's address,
            // is marked as still held, and then A, which was to take B's, is too.
            continue;
        }
        next->step = AssignmentStep::Awaiting;
        awaited_ = static_cast<std::size_t>(next - rows_.begin());
        return awaited_;
    }
}

bool AssignmentRun::Finish(const std::string& outcome) {
    // An outcome that comes when no row is awaited, such as a second one for the same request,
    // changes nothing.
    if (!awaited_) return false;
    Row& row = rows_[*awaited_];
    row.step = AssignmentStep::Answered;
    row.outcome = outcome;
    awaited_.reset();
    return true;
}

void AssignmentRun::Cancel() {
    // The row already sent stays Awaiting and Finish still takes its outcome, so a cancelled run
    // is finished only once that has come.
    cancelled_ = true;
    for (Row& row : rows_) {
        if (row.step == AssignmentStep::Waiting) row.step = AssignmentStep::Cancelled;
    }
}

bool AssignmentRun::Finished() const {
    // Rows that Next would skip count as Waiting until it is called, so Next must be called after
    // the last Finish too, or the run may never count as finished.
    return !awaited_ && std::none_of(rows_.begin(), rows_.end(), [](const Row& row) {
        return row.step == AssignmentStep::Waiting;
    });
}

Message AssignmentRun::StatusText(std::size_t row) const {
    switch (rows_[row].step) {
        case AssignmentStep::Unchanged:
            return Message(text::kAssignUnchanged);
        case AssignmentStep::Waiting:
            return Message(text::kAssignWaiting);
        case AssignmentStep::Awaiting:
            return Message(text::kAssignAwaiting);
        case AssignmentStep::Answered:
            return OutcomeMessage(rows_[row].outcome);
        case AssignmentStep::Cancelled:
            return Message(text::kAssignCancelled);
    }
    return VerbatimMessage({});
}

Message AssignmentRun::ProgressText() const {
    std::size_t toSend = 0, answered = 0, reconfigured = 0, unchanged = 0, cancelled = 0;
    for (const Row& row : rows_) {
        if (row.step == AssignmentStep::Unchanged) ++unchanged;
        if (row.step == AssignmentStep::Cancelled) ++cancelled;
        if (row.step != AssignmentStep::Unchanged) ++toSend;
        if (row.step == AssignmentStep::Answered) ++answered;
        if (row.step == AssignmentStep::Answered && row.outcome == text::kReconfigured.english) {
            ++reconfigured;
        }
    }
    // Skipped and cancelled rows count as rows to send, unchanged ones don't: of five rows with
    // one unchanged and two answered, the numbers are 2 and 4.
    if (!Finished()) {
        return std::move(Message(text::kAssignProgress)
                             .Number(static_cast<std::int64_t>(answered))
                             .Number(static_cast<std::int64_t>(toSend)));
    }
    // cancelled counts the rows given up, while cancelled_ says that Cancel was called. Both are
    // needed: cancelling while the last request is awaited gives up no row.
    const CatalogText pattern =
        cancelled > 0 ? (cancelled_ ? text::kAssignCancelledNotSent : text::kAssignDoneNotSent)
                      : (cancelled_ ? text::kAssignCancelledSummary : text::kAssignDone);
    Message summary(pattern);
    // The second number takes in every answered row that wasn't reconfigured, including those
    // skipped because their address was still held: 4 answered with 3 reconfigured gives 3 and 1.
    // The fourth number is added only for the patterns chosen when rows were given up.
    summary.Number(static_cast<std::int64_t>(reconfigured))
        .Number(static_cast<std::int64_t>(answered - reconfigured))
        .Number(static_cast<std::int64_t>(unchanged));
    if (cancelled > 0) summary.Number(static_cast<std::int64_t>(cancelled));
    return summary;
}

}  // namespace fl
