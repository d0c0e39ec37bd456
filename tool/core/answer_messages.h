// The message boxes that module answers raise (a refused configure request,
// a list cut at its limit), shown one at a time.
//
// A box runs an event loop of its own, in which later answers are handled: a
// box raised there would open inside the first one, and a flood of answers
// would nest boxes without bound until the stack gave out. A message raised
// while a box is open waits until that box closes instead, and a message
// already waiting is not queued twice, so what waits stays bounded.
#pragma once

#include <deque>
#include <functional>

#include "core/catalog_text.h"

namespace fl {

enum class AnswerMessage { InvalidPassword, InvalidConfiguration, ListCut };

// The text of the box.
CatalogText AnswerMessageText(AnswerMessage message);

class AnswerMessageQueue {
  public:
    // Shows one box and returns once it is closed; answers may be handled,
    // and messages raised, while it waits.
    using Show = std::function<void(AnswerMessage)>;
    explicit AnswerMessageQueue(Show show);

    // Shows message now; while a box is open, after it and after the
    // messages waiting before it.
    void Raise(AnswerMessage message);

    [[nodiscard]] bool BoxOpen() const { return open_; }

  private:
    Show show_;
    bool open_ = false;
    std::deque<AnswerMessage> waiting_;
};

}  // namespace fl
