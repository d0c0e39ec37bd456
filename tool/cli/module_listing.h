// The scan's modules written out: a table for people with the tool's seven
// columns and cell texts, JSON and CSV with every field for scripts. A
// password is never part of an answer, so none can be written.
#pragma once

#include <string>
#include <vector>

#include "cli/library_session.h"

namespace fl::cli {

// How a module's texts are written in the table and in CSV: with every
// control shown as "?" (TerminalSafe), or byte for byte, which only a file or
// a pipe may get when the user asks for it (RawTextsAllowed).
enum class ModuleTexts { Shown, Raw };

// The tool's column headings over its cell texts, columns padded to their
// widest text.
std::string FormatModuleTable(const std::vector<ListedModule>& modules,
                              ModuleTexts texts = ModuleTexts::Shown);

// An array of one object per module: mac, ip, sn, gw, dhcp, version, type,
// hostname, dns1, dns2, password_set, protocol, seed; null where the module
// did not report the field. Quotes, backslashes, controls and every byte
// beyond ASCII are escaped, so the output is plain ASCII and keeps each byte.
std::string FormatModuleJson(const std::vector<ListedModule>& modules);

// A heading line with the same names as the JSON keys, then one line per
// module, lines ended by a line feed; an unreported field is empty, a text
// holding "," or a quote or a line end is quoted as RFC 4180 quotes it. A text
// that a spreadsheet would run as a formula (one starting with "=", "+", "-",
// "@", a tab or a carriage return) is quoted with a "'" put before it, as the
// usual guidance against CSV injection says.
std::string FormatModuleCsv(const std::vector<ListedModule>& modules,
                            ModuleTexts texts = ModuleTexts::Shown);

}  // namespace fl::cli
