// A configure request ends with the first answer that comes for its module,
// but a datagram from anyone on the segment can carry that module's MAC: a
// forged "Invalid Password" may come first and the module's own
// "Reconfigured" after it. The request still ends with the first (one
// outcome, one message); an answer of the same module that says otherwise
// within the request's answer window is caught here, so that the journal and
// the user hear of it and a scan shows what the module really holds.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "core/message.h"
#include "vemo/vemo.h"

namespace fl {

// "Reconfigured", "Invalid Password" or "Invalid Configuration" for the
// answer kinds that end a request; nullptr for any other kind.
const char* AnswerOutcomeText(int kind);

class AnswerContradiction {
  public:
    using Clock = std::chrono::steady_clock;
    explicit AnswerContradiction(std::chrono::milliseconds window) : window_(window) {}

    // The request to mac ended with an answer of kind at when; forgets the
    // request before.
    void Ended(const MacAddress& mac, int kind, Clock::time_point when);

    // For an answer that ends no request: the kind recorded for the request
    // it contradicts, when it is another outcome of the module whose request
    // ended last, within the window after that. Caught once a request: what
    // more such answers say is already known, and a flood of them must not
    // fill the journal.
    std::optional<int> Contradicts(const MacAddress& mac, int kind, Clock::time_point when);

  private:
    std::chrono::milliseconds window_;
    MacAddress mac_{};
    int kind_ = 0;
    Clock::time_point ended_{};
    bool watching_ = false;
};

// One line for people: "02-1A-2B-3C-4D-5E answered Reconfigured after Invalid
// Password to the same request: one of the two answers was not its own; scan
// to see what it holds".
Message ContradictionNotice(const MacAddress& mac, int recorded, int later);

// An outcome as the journal and the tables hold it ("Reconfigured", "no
// answer", ...), as the catalog's entry when it is one, so that it is
// translated; any other text as it stands.
Message OutcomeMessage(const std::string& outcome);

}  // namespace fl
