// The scan's modules written out: a table for people with the tool's seven
// columns and cell texts, JSON and CSV with every field for scripts. A
// password is never part of an answer, so none can be written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/library_session.h"

namespace fl::cli {

// The text with every control character shown as "?", so that a module's text
// written to a terminal can't steer it.
std::string TerminalSafe(std::string_view text);

// The tool's column headings over its cell texts, columns padded to their
// widest text. Control characters in a module's texts are shown as "?", so an
// answer can't steer the terminal.
std::string FormatModuleTable(const std::vector<ListedModule>& modules);

// An array of one object per module: mac, ip, sn, gw, dhcp, version, type,
// hostname, dns1, dns2, password_set, protocol, seed; null where the module
// did not report the field.
std::string FormatModuleJson(const std::vector<ListedModule>& modules);

// A heading line with the same names as the JSON keys, then one line per
// module, lines ended by a line feed; an unreported field is empty, a text
// holding "," or a quote or a line end is quoted as RFC 4180 quotes it.
std::string FormatModuleCsv(const std::vector<ListedModule>& modules);

}  // namespace fl::cli
