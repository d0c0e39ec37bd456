// A sentence of the catalog with what fills its placeholders. Core builds
// messages; vemo prints English(), the window translates the sentence and
// every nested one and writes numbers as the user's locale does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalog_text.h"

namespace fl {

class Message {
  public:
    // What fills one placeholder: a text as it stands (an address, a name,
    // words from the system), a number, or another sentence of the catalog.
    struct Arg {
        enum class Kind { Verbatim, Number, Sentence };
        Kind kind = Kind::Verbatim;
        std::string verbatim;
        std::int64_t number = 0;
        std::vector<Message> sentence;  // one element for Kind::Sentence
        friend bool operator==(const Arg&, const Arg&) = default;
    };

    explicit Message(CatalogText pattern) : pattern_(pattern) {}

    // Fill %1, %2, ... in the order they are added.
    Message& Verbatim(std::string text);
    Message& Number(std::int64_t number);
    Message& Sentence(Message sentence);

    const CatalogText& Pattern() const { return pattern_; }
    const std::vector<Arg>& Args() const { return args_; }

    // The sentence in English with every placeholder filled, as vemo prints it.
    std::string English() const;

    friend bool operator==(const Message&, const Message&) = default;

  private:
    CatalogText pattern_;
    std::vector<Arg> args_;
};

// pattern with %1 .. %9 replaced by args[0] .. args[8] in one pass, so that
// a filled-in text that holds "%2" stays as it is; a placeholder without an
// argument is kept.
std::string FillPlaceholders(std::string_view pattern, const std::vector<std::string>& args);

// The list's items joined as the catalog joins lists ("a, b, c").
Message JoinedList(const std::vector<Message>& items);
// A message that is one verbatim text (an item of a list, say).
Message VerbatimMessage(std::string text);

}  // namespace fl
