#include "core/window_text.h"

#include "core/hidden_characters.h"

namespace fl {

std::string WindowSafe(std::string_view text) {
    return ReplaceHiddenCharacters(text, "\xEF\xBF\xBD");
}

}  // namespace fl
