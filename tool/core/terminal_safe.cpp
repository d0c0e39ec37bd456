/*
 * Hands both variants to one shared replacer, differing only in its last argument.
 */
#include "core/terminal_safe.h"

#include "core/hidden_characters.h"

namespace fl {

std::string TerminalSafe(std::string_view text) { return ReplaceHiddenCharacters(text, "?"); }

std::string TerminalSafeLines(std::string_view text) {
    // The true is what lets line ends through.
    return ReplaceHiddenCharacters(text, "?", true);
}

}  // namespace fl
