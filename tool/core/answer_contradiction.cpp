/*
 * Remembers how the last configure request ended, spots a later answer of the same module that
 * says otherwise, and words outcomes for people. Ended arms the watch; Contradicts compares an
 * answer with it and disarms it on a hit. AnswerOutcomeText also decides which kinds count at all:
 * nullptr means that the kind is no outcome.
 */
#include "core/answer_contradiction.h"

#include <array>

#include "core/module_cells.h"
#include "core/module_table.h"
#include "core/strings.h"

namespace fl {

const char* AnswerOutcomeText(int kind) {
    switch (kind) {
        case VEMO_EVENT_RECONFIGURED:
            return text::kReconfigured.english;
        case VEMO_EVENT_INVALID_PASSWORD:
            return text::kInvalidPassword.english;
        case VEMO_EVENT_INVALID_CONFIGURATION:
            return text::kInvalidConfiguration.english;
        default:
            return nullptr;
    }
}

void AnswerContradiction::Ended(const MacAddress& mac, int kind, Clock::time_point when) {
    mac_ = mac;
    kind_ = kind;
    ended_ = when;
    // A kind that is no outcome switches the watch off, rather than leaving the request before it
    // watched.
    watching_ = AnswerOutcomeText(kind) != nullptr;
}

std::optional<int> AnswerContradiction::Contradicts(const MacAddress& mac, int kind,
                                                    Clock::time_point when) {
    // A repeat of the recorded answer is no contradiction, and it leaves the watch armed for a
    // different one.
    if (!watching_ || AnswerOutcomeText(kind) == nullptr || kind == kind_ || !SameMac(mac, mac_)) {
        return std::nullopt;
    }
    // The window's end still counts: with 500 ms, an answer after exactly 500 ms is caught and one
    // after 501 ms is not.
    if (when < ended_ || when - ended_ > window_) return std::nullopt;
    watching_ = false;
    return kind_;
}

Message OutcomeMessage(const std::string& outcome) {
    constexpr std::array<CatalogText, 7> kOutcomes = {
        text::kReconfigured,    text::kInvalidPassword, text::kInvalidConfiguration,
        text::kNoAnswerOutcome, text::kAssignNotSent,   text::kAssignStillHeld,
        text::kAssignCancelled};
    for (const CatalogText& known : kOutcomes) {
        // Compared with the English text, so an outcome must be stored in English, whatever
        // language is shown, to be found here.
        if (outcome == known.english) return Message(known);
    }
    return VerbatimMessage(outcome);
}

Message ContradictionNotice(const MacAddress& mac, int recorded, int later) {
    const char* recordedText = AnswerOutcomeText(recorded);
    const char* laterText = AnswerOutcomeText(later);
    // The later answer is named before the recorded one, the reverse of the parameters' order.
    return std::move(Message(text::kContradiction)
                         .Verbatim(FormatMac(mac))
                         .Sentence(OutcomeMessage(laterText != nullptr ? laterText : "?"))
                         .Sentence(OutcomeMessage(recordedText != nullptr ? recordedText : "?")));
}

}  // namespace fl
