// Module and journal texts as the window draws them: no hidden character
// (core/hidden_characters.h) may make one text read as another in a cell,
// tooltip, title or field.
#pragma once

#include <string>
#include <string_view>

namespace fl {

// The text with each hidden character, and each byte that is not part of
// well-formed UTF-8, shown as U+FFFD: the mark of a character not drawn as it
// came, which no MAC, address or name holds.
std::string WindowSafe(std::string_view text);

}  // namespace fl
