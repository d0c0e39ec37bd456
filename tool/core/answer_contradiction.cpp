#include "core/answer_contradiction.h"

#include "core/module_cells.h"
#include "core/module_table.h"
#include "core/strings.h"

namespace fl {

const char* AnswerOutcomeText(int kind) {
    switch (kind) {
        case VEMO_EVENT_RECONFIGURED:
            return text::kReconfigured;
        case VEMO_EVENT_INVALID_PASSWORD:
            return text::kInvalidPassword;
        case VEMO_EVENT_INVALID_CONFIGURATION:
            return text::kInvalidConfiguration;
        default:
            return nullptr;
    }
}

void AnswerContradiction::Ended(const MacAddress& mac, int kind, Clock::time_point when) {
    mac_ = mac;
    kind_ = kind;
    ended_ = when;
    watching_ = AnswerOutcomeText(kind) != nullptr;
}

std::optional<int> AnswerContradiction::Contradicts(const MacAddress& mac, int kind,
                                                    Clock::time_point when) {
    if (!watching_ || AnswerOutcomeText(kind) == nullptr || kind == kind_ || !SameMac(mac, mac_)) {
        return std::nullopt;
    }
    if (when < ended_ || when - ended_ > window_) return std::nullopt;
    watching_ = false;
    return kind_;
}

std::string ContradictionNotice(const MacAddress& mac, int recorded, int later) {
    const char* recordedText = AnswerOutcomeText(recorded);
    const char* laterText = AnswerOutcomeText(later);
    return FormatMac(mac) + " answered " + (laterText != nullptr ? laterText : "?") + " after " +
           (recordedText != nullptr ? recordedText : "?") +
           " to the same request: one of the two answers was not its own; scan to see what it "
           "holds";
}

}  // namespace fl
