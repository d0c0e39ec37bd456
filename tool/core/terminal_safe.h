// Module texts reach vemo's output from any host on the segment: what a
// terminal would take as a command, or what would make one text read as
// another, must never get there.
#pragma once

#include <string>
#include <string_view>

namespace fl {

// The text with each hidden character (core/hidden_characters.h) shown as
// "?": C0 (below 0x20), DEL, C1 (U+0080 to U+009F, which terminals act on
// when it comes UTF-8 encoded as C2 80 to C2 9F), and the bidirectional and
// invisible format characters. Every byte that is not part of well-formed
// UTF-8 is shown as "?" too: a lone 0x9B is CSI to a terminal in an 8-bit
// mode, and an overlong or cut sequence may be taken for a control by a lax
// decoder. Every other character stays as it is.
std::string TerminalSafe(std::string_view text);

// The same for text of many lines: its line ends stay.
std::string TerminalSafeLines(std::string_view text);

}  // namespace fl
