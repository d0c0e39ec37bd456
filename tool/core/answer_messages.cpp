/*
 * Shows messages one after another even when Raise is called again from inside an open box. The
 * outermost call does all the showing: it shows its own message and then empties the queue, while
 * nested calls only add to the queue and return at once.
 */
#include "core/answer_messages.h"

#include <algorithm>
#include <utility>

#include "core/strings.h"

namespace fl {

CatalogText AnswerMessageText(AnswerMessage message) {
    switch (message) {
        case AnswerMessage::InvalidPassword:
            return text::kInvalidPassword;
        case AnswerMessage::InvalidConfiguration:
            return text::kInvalidConfiguration;
        case AnswerMessage::ListCut:
            return text::kModuleListCut;
    }
    return text::kModuleListCut;
}

AnswerMessageQueue::AnswerMessageQueue(Show show) : show_(std::move(show)) {}

void AnswerMessageQueue::Raise(AnswerMessage message) {
    if (open_) {
        if (std::find(waiting_.begin(), waiting_.end(), message) == waiting_.end()) {
            waiting_.push_back(message);
        }
        return;
    }
    // The destructor clears the flag even when show_ throws; a flag left set would make every
    // later message wait for good.
    struct OpenWhileShowing {
        bool& open;
        explicit OpenWhileShowing(bool& flag) : open(flag) { open = true; }
        ~OpenWhileShowing() { open = false; }
    } guard(open_);
    show_(message);
    while (!waiting_.empty()) {
        // Taken off the queue before it is shown, so the same message can be queued again while
        // its box is open.
        const AnswerMessage next = waiting_.front();
        waiting_.pop_front();
        show_(next);
    }
}

}  // namespace fl
