// Module texts reach vemo's output from any host on the segment: what a
// terminal would take as a command must never get there (core/terminal_safe.h).
#pragma once

#include "core/terminal_safe.h"

namespace fl::cli {

using fl::TerminalSafe;

// Whether module texts may be written byte for byte: only when the user asked
// for it and the output does not go to a terminal.
bool RawTextsAllowed(bool rawAsked, bool outputIsTerminal);

}  // namespace fl::cli
