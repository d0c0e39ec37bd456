// The listed modules written out for scripts and spreadsheets: JSON and CSV
// with every field of the answer. The command line's --json and --csv and the
// window's export both write through here, so the two give the same bytes for
// the same modules. A password is never part of an answer, so none can be written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/module_cells.h"
#include "core/module_findings.h"
#include "core/module_table.h"
#include "vemo/vemo.h"

namespace fl {

// One listed module: its answer and the cell texts the tool shows for it.
struct ListedModule {
    ScanResponse record;
    RowCells cells;
};

// An array of one object per module: mac, ip, sn, gw, dhcp, version, type,
// hostname, dns1, dns2, password_set, protocol, seed; null where the module
// did not report the field. With findings (one list per module, in the same
// order) each object ends with "findings": an array of {kind, problem, text}.
std::string FormatModuleJson(const std::vector<ListedModule>& modules,
                             const std::vector<std::vector<Finding>>* findings = nullptr);

// How a module's texts are written in CSV (and vemo's table): with every
// control shown as "?" (TerminalSafe), or byte for byte, which vemo writes
// only to a file or a pipe when the user asks for it.
enum class ModuleTexts { Shown, Raw };

// The modules of records as vemo lists them: one per MAC (the first answer
// wins), ordered by IP address, then by MAC. The window exports in this order
// whatever its sort, so both write the same bytes for the same answers.
std::vector<ListedModule> ListInExportOrder(const std::vector<ScanResponse>& records);

enum class ExportFormat { Csv, Json };

// The format a file name asks for by its ending (".csv" or ".json", any
// case); chosen when it has neither.
ExportFormat ExportFormatFor(std::string_view path, ExportFormat chosen);

// FormatModuleCsv or FormatModuleJson (without findings).
std::string FormatModuleExport(const std::vector<ListedModule>& modules, ExportFormat format);

// A row's cells in the given columns, in that order (the window passes those it
// shows), separated by tabs, for pasting into a spreadsheet; a tab or line end
// inside a cell becomes a blank, so it can't split the cell.
std::string TabSeparatedCells(const ModuleTable& table, std::size_t row,
                              const std::vector<int>& columns);

// A heading line with the same names as the JSON keys, then one line per
// module, lines ended by a line feed; an unreported field is empty, a text
// holding "," or a quote or a line end is quoted as RFC 4180 quotes it. A text
// that a spreadsheet would run as a formula (one starting with "=", "+", "-",
// "@", a tab or a carriage return) is quoted with a "'" put before it, as the
// usual guidance against CSV injection says.
std::string FormatModuleCsv(const std::vector<ListedModule>& modules,
                            ModuleTexts texts = ModuleTexts::Shown);

}  // namespace fl
