// Module texts reach vemo's output from any host on the segment: what a
// terminal would take as a command must never get there.
#pragma once

#include <string>
#include <string_view>

namespace fl {

// The text with each control shown as "?": C0 (below 0x20), DEL, and C1
// (U+0080 to U+009F, which terminals act on when it comes UTF-8 encoded as
// C2 80 to C2 9F). Every byte that is not part of well-formed UTF-8 is shown as
// "?" too: a lone 0x9B is CSI to a terminal in an 8-bit mode, and an overlong
// or cut sequence may be taken for a control by a lax decoder. Well-formed
// characters from U+00A0 up stay as they are.
std::string TerminalSafe(std::string_view text);

}  // namespace fl
