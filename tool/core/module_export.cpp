#include "core/module_export.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

#include "core/json_string.h"
#include "core/module_fields.h"
#include "core/terminal_safe.h"

namespace fl {
namespace {

// One field of a module in the script formats: a text or a yes/no, or nothing
// when the module did not report it.
struct FieldValue {
    // Absent is distinct from an empty text: JSON writes null for one and "" for the other, while
    // CSV leaves the field empty for both.
    enum class Kind { Absent, Text, Boolean } kind = Kind::Absent;
    std::string text;
    bool flag = false;
};

// The exported fields of a module, in ExportOrder: a text field as the
// table's cell shows it, unless the field's export text differs.
std::vector<FieldValue> Fields(const ListedModule& module) {
    const ScanResponse& r = module.record;
    std::vector<FieldValue> values;
    values.reserve(ExportOrder().size());
    for (const int id : ExportOrder()) {
        const ModuleField& field = FieldOf(id);
        FieldValue value;
        if (r.*field.valid == 1) {
            if (field.cell == ModuleField::Cell::Flag) {
                value = {FieldValue::Kind::Boolean, {}, field.flag(r)};
            } else if (field.exportText != nullptr) {
                value = {FieldValue::Kind::Text, field.exportText(r), false};
            } else if (id < kModuleColumnCount) {
                value = {FieldValue::Kind::Text, module.cells[static_cast<std::size_t>(id)], false};
            } else {
                value = {FieldValue::Kind::Text, field.text(r), false};
            }
        }
        values.push_back(std::move(value));
    }
    return values;
}

// What a spreadsheet takes for the start of a formula (OWASP, CSV injection).
bool StartsFormula(std::string_view text) {
    return !text.empty() &&
           std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

void AppendCsvField(std::string& out, const FieldValue& value, ModuleTexts texts) {
    if (value.kind == FieldValue::Kind::Boolean) {
        out += value.flag ? "true" : "false";
        return;
    }
    // Converted before the checks below, so that they judge the text that is really written.
    const std::string text = texts == ModuleTexts::Raw ? value.text : TerminalSafe(value.text);
    const bool formula = StartsFormula(text);
    // An absent value has an empty text and takes this way too, leaving nothing between its
    // commas.
    if (!formula && text.find_first_of(",\"\r\n") == std::string::npos) {
        out += text;
        return;
    }
    // The apostrophe goes inside the quotes, so a spreadsheet takes the cell as text: =1+1 is
    // written as "'=1+1", while a,b becomes just "a,b".
    out += formula ? "\"'" : "\"";
    for (const char c : text) {
        // A quote inside a quoted field is doubled: a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void AppendJsonFindings(std::string& out, const std::vector<Finding>& findings) {
    out += ", \"findings\": [";
    for (std::size_t f = 0; f < findings.size(); ++f) {
        if (f > 0) out += ", ";
        out += "{\"kind\": ";
        AppendJsonString(out, FindingKindName(findings[f].kind));
        out += findings[f].IsProblem() ? ", \"problem\": true" : ", \"problem\": false";
        out += ", \"text\": ";
        AppendJsonString(out, findings[f].text.English());
        out += '}';
    }
    out += ']';
}

}  // namespace

std::string FormatModuleJson(const std::vector<ListedModule>& modules,
                             const std::vector<std::vector<Finding>>* findings) {
    std::string out = "[";
    for (std::size_t m = 0; m < modules.size(); ++m) {
        out += m == 0 ? "\n  {" : ",\n  {";
        const std::vector<FieldValue> fields = Fields(modules[m]);
        for (std::size_t f = 0; f < fields.size(); ++f) {
            if (f > 0) out += ", ";
            out += '"';
            out += FieldOf(ExportOrder()[f]).key;
            out += "\": ";
            switch (fields[f].kind) {
                case FieldValue::Kind::Absent:
                    out += "null";
                    break;
                case FieldValue::Kind::Boolean:
                    out += fields[f].flag ? "true" : "false";
                    break;
                case FieldValue::Kind::Text:
                    AppendJsonString(out, fields[f].text);
                    break;
            }
        }
        if (findings != nullptr && m < findings->size()) AppendJsonFindings(out, (*findings)[m]);
        out += '}';
    }
    out += modules.empty() ? "]\n" : "\n]\n";
    return out;
}

std::string FormatModuleCsv(const std::vector<ListedModule>& modules, ModuleTexts texts) {
    std::string out;
    for (std::size_t f = 0; f < ExportOrder().size(); ++f) {
        if (f > 0) out += ',';
        out += FieldOf(ExportOrder()[f]).key;
    }
    out += '\n';
    for (const ListedModule& module : modules) {
        const std::vector<FieldValue> fields = Fields(module);
        for (std::size_t f = 0; f < fields.size(); ++f) {
            if (f > 0) out += ',';
            AppendCsvField(out, fields[f], texts);
        }
        out += '\n';
    }
    return out;
}

}  // namespace fl

namespace fl {
namespace {

// Compares bytes without regard to the locale, so the export order doesn't depend on the user's
// settings.
int ByteOrder(std::string_view a, std::string_view b) { return a.compare(b); }

// Only the text is lowered, so the ending must be passed in lower case: "LIST.CSV" matches ".csv".
bool EndsWithNoCase(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) return false;
    const std::string_view tail = text.substr(text.size() - ending.size());
    return std::equal(tail.begin(), tail.end(), ending.begin(), [](char a, char b) {
        // The cast is needed because tolower is undefined for negative values other than EOF,
        // which a signed char can hold.
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

}  // namespace

std::vector<ListedModule> ListInExportOrder(const std::vector<ScanResponse>& records) {
    // MAC texts are upper-case hex of one shape: their byte order is their value's.
    ModuleTable table(ByteOrder);
    for (const ScanResponse& record : records) table.AddModuleAnswer(record);
    // Stable sorts: by MAC first, so modules of one address keep a fixed order.
    table.SortByColumn(true, kColumnMac);
    // The later sort decides the main order; rows with equal addresses stay in the MAC order made
    // just before.
    table.SortByColumn(true, kColumnIp);
    std::vector<ListedModule> modules;
    modules.reserve(table.RowCount());
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
        ListedModule module{table.RecordAt(row), {}};
        for (int column = 0; column < kModuleColumnCount; ++column) {
            // Copied into strings of its own, since the table ends with this function and the list
            // outlives it.
            module.cells[static_cast<std::size_t>(column)] =
                std::string(table.RowText(row, column));
        }
        modules.push_back(std::move(module));
    }
    return modules;
}

// A known file ending wins over the chosen format: "list.JSON" gives JSON even with CSV chosen.
// Any other ending leaves the choice as it is.
ExportFormat ExportFormatFor(std::string_view path, ExportFormat chosen) {
    if (EndsWithNoCase(path, ".json")) return ExportFormat::Json;
    if (EndsWithNoCase(path, ".csv")) return ExportFormat::Csv;
    return chosen;
}

std::string FormatModuleExport(const std::vector<ListedModule>& modules, ExportFormat format) {
    return format == ExportFormat::Json ? FormatModuleJson(modules) : FormatModuleCsv(modules);
}

std::string TabSeparatedCells(const ModuleTable& table, std::size_t row,
                              const std::vector<int>& columns) {
    std::string line;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) line += '\t';
        for (const char c : table.RowText(row, columns[i])) {
            line += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
        }
    }
    return line;
}

}  // namespace fl
