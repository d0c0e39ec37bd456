#include "core/window_notices.h"

#include "core/answer_contradiction.h"
#include "core/strings.h"

namespace fl {

Message NameModule(const NoticeModule& module) {
    std::vector<const std::string*> details;
    if (!module.hostname.empty() && !module.mac.empty()) details.push_back(&module.mac);
    if (!module.ip.empty()) details.push_back(&module.ip);
    const std::string& lead = module.hostname.empty() ? module.mac : module.hostname;
    if (details.empty()) return VerbatimMessage(lead);
    Message named(details.size() == 1 ? text::kNameWithDetail : text::kNameWithTwoDetails);
    named.Verbatim(lead);
    for (const std::string* detail : details) named.Verbatim(*detail);
    return named;
}

Message PendingRequestNotice(const NoticeModule& module, int secondsLeft) {
    return std::move(Message(text::kPendingRequest)
                         .Sentence(NameModule(module))
                         .Number(secondsLeft < 0 ? 0 : secondsLeft));
}

Message NoAnswerNotice(const NoticeModule& module, int waitSeconds) {
    return std::move(Message(text::kNoAnswer).Sentence(NameModule(module)).Number(waitSeconds));
}

Message AnswerNotice(const NoticeModule& module, const std::string& outcome) {
    return std::move(
        Message(text::kAnswered).Sentence(NameModule(module)).Sentence(OutcomeMessage(outcome)));
}

Message RefusedPasswordNotice(const NoticeModule& module) {
    return std::move(Message(text::kRefusedPassword).Sentence(NameModule(module)));
}

Message NotListedNotice(const NoticeModule& module) {
    return std::move(Message(text::kNotListed).Sentence(NameModule(module)));
}

Message DroppedAnswersNotice(std::uint64_t dropped, std::int32_t granted) {
    Message notice(granted > 0 ? text::kDroppedAnswersOfBuffer : text::kDroppedAnswers);
    notice.Number(static_cast<std::int64_t>(dropped));
    if (granted > 0) notice.Number(granted);
    return notice;
}

Message EmptyTableHint(const std::vector<Message>& scanned) {
    if (scanned.empty()) return Message(text::kNothingAnsweredNoAdapter);
    return std::move(Message(text::kNothingAnswered).Sentence(JoinedList(scanned)));
}

}  // namespace fl
