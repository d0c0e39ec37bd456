#include "core/message.h"

#include <utility>

#include "core/strings.h"

namespace fl {
namespace {

// A pattern whose one placeholder holds the text as it stands.
constexpr CatalogText kVerbatim{"", "%1"};

}  // namespace

Message& Message::Verbatim(std::string text) {
    Arg arg;
    arg.verbatim = std::move(text);
    args_.push_back(std::move(arg));
    return *this;
}

Message& Message::Number(std::int64_t number) {
    Arg arg;
    arg.kind = Arg::Kind::Number;
    arg.number = number;
    args_.push_back(std::move(arg));
    return *this;
}

Message& Message::Sentence(Message sentence) {
    Arg arg;
    arg.kind = Arg::Kind::Sentence;
    arg.sentence.push_back(std::move(sentence));
    args_.push_back(std::move(arg));
    return *this;
}

std::string Message::English() const {
    std::vector<std::string> filled;
    filled.reserve(args_.size());
    for (const Arg& arg : args_) {
        switch (arg.kind) {
            case Arg::Kind::Verbatim:
                filled.push_back(arg.verbatim);
                break;
            case Arg::Kind::Number:
                filled.push_back(std::to_string(arg.number));
                break;
            case Arg::Kind::Sentence:
                filled.push_back(arg.sentence.front().English());
                break;
        }
    }
    return FillPlaceholders(pattern_.english, filled);
}

std::string FillPlaceholders(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (pattern[i] == '%' && next >= '1' && next <= '9' &&
            static_cast<std::size_t>(next - '1') < args.size()) {
            out += args[static_cast<std::size_t>(next - '1')];
            ++i;
            continue;
        }
        out += pattern[i];
    }
    return out;
}

Message JoinedList(const std::vector<Message>& items) {
    if (items.empty()) return VerbatimMessage({});
    Message list = items.front();
    for (std::size_t i = 1; i < items.size(); ++i) {
        list = std::move(Message(text::kListJoin).Sentence(std::move(list)).Sentence(items[i]));
    }
    return list;
}

Message VerbatimMessage(std::string text) {
    return std::move(Message(kVerbatim).Verbatim(std::move(text)));
}

}  // namespace fl
