// Module texts reach vemo's output from any host on the segment, and journal
// texts from a file: what a terminal would take as a command must never get
// there (core/terminal_safe.h). Everything vemo writes to standard output
// goes through WriteResult, messages through Complain (commands.h).
#pragma once

#include <string_view>

#include "core/module_export.h"
#include "core/terminal_safe.h"

namespace fl::cli {

using fl::TerminalSafe;
using fl::TerminalSafeLines;

// Whether module texts may be written byte for byte: only when the user asked
// for it and the output does not go to a terminal.
bool RawTextsAllowed(bool rawAsked, bool outputIsTerminal);

// Writes text to standard output with each hidden character shown as "?"
// and its line ends kept; byte for byte only with ModuleTexts::Raw, which
// the command gives only when RawTextsAllowed.
void WriteResult(std::string_view text, ModuleTexts texts = ModuleTexts::Shown);

// Flushes and closes standard output: false after complaining when any
// write to it failed (a full disk, a closed pipe).
bool FinishOutput();

}  // namespace fl::cli
