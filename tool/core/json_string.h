// JSON string literals for the texts that modules send: vemo's --json output,
// the window's export and the change journal write them the same way.
#pragma once

#include <string>
#include <string_view>

namespace fl {

// Appends text as a quoted JSON string. Every byte outside printable ASCII is
// written as \u00XX, taking it as Latin-1: a module's text need not be UTF-8,
// and the output must stay valid JSON and keep every byte.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace fl
