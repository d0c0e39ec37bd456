// The progress of "Assign addresses...": one request at a time, in the
// plan's turns, the next one only after the module before answered or its wait
// ended, so the modules' answers never overlap. Rows that hold their values
// already are never sent; a row whose new address is held by a module that
// was to move first is not sent when that one was not reconfigured; a cancel
// stops before the next request.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/address_assignment.h"
#include "core/message.h"

namespace fl {

enum class AssignmentStep {
    Unchanged,  // holds the values: no request
    Waiting,    // its turn has not come
    Awaiting,   // sent, its answer not yet in
    Answered,   // its outcome is known
    Cancelled,  // the run was cancelled before its turn
};

class AssignmentRun {
  public:
    // The rows of a plan that can be carried out (none refused).
    explicit AssignmentRun(const std::vector<AssignmentRow>& rows);

    // The row whose request goes out now, marked as awaiting its answer;
    // none while an answer is awaited, after a cancel, or once every row is through.
    std::optional<std::size_t> Next();
    // The outcome of the awaited row ("Reconfigured", "Invalid Password",
    // "Invalid Configuration", "no answer", or why it was not sent). False,
    // and nothing changed, when no answer is awaited.
    bool Finish(const std::string& outcome);
    // No further request; an answer already awaited is still taken.
    void Cancel();

    // Nothing awaited and nothing left to send.
    [[nodiscard]] bool Finished() const;
    [[nodiscard]] std::optional<std::size_t> Awaited() const { return awaited_; }
    [[nodiscard]] std::size_t RowCount() const { return rows_.size(); }
    [[nodiscard]] AssignmentStep StepOf(std::size_t row) const { return rows_[row].step; }
    // For people: "unchanged", "waiting", the outcome, ...
    [[nodiscard]] Message StatusText(std::size_t row) const;
    // How far the run is: "2 of 5 modules answered" while it goes on, a
    // count of the outcomes at its end.
    [[nodiscard]] Message ProgressText() const;

  private:
    struct Row {
        AssignmentStep step = AssignmentStep::Waiting;
        std::string outcome;
        std::size_t turn = 0;
        std::optional<std::size_t> after;
    };
    std::vector<Row> rows_;
    std::optional<std::size_t> awaited_;
    bool cancelled_ = false;
};

}  // namespace fl
