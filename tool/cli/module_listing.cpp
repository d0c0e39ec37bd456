#include "cli/module_listing.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>

#include "cli/terminal_safe.h"
#include "core/field_text.h"
#include "core/module_table.h"
#include "core/strings.h"

namespace fl::cli {
namespace {

// One field of a module in the script formats: a text or a yes/no, or nothing
// when the module did not report it.
struct FieldValue {
    enum class Kind { Absent, Text, Boolean } kind = Kind::Absent;
    std::string text;
    bool flag = false;
};

FieldValue Text(bool valid, std::string_view text) {
    return valid ? FieldValue{FieldValue::Kind::Text, std::string(text), false} : FieldValue{};
}
FieldValue Boolean(bool valid, bool value) {
    return valid ? FieldValue{FieldValue::Kind::Boolean, {}, value} : FieldValue{};
}

constexpr const char* kFieldNames[] = {"mac",          "ip",       "sn",       "gw",   "dhcp",
                                       "version",      "type",     "hostname", "dns1", "dns2",
                                       "password_set", "protocol", "seed"};

std::vector<FieldValue> Fields(const ListedModule& module) {
    const ScanResponse& r = module.record;
    char protocol[8];
    std::snprintf(protocol, sizeof protocol, "%u.%u", r.protocol_major, r.protocol_minor);
    return {
        Text(r.mac_valid == 1, module.cells[kColumnMac]),
        Text(r.ip_valid == 1, module.cells[kColumnIp]),
        Text(r.sn_valid == 1, module.cells[kColumnSn]),
        Text(r.gw_valid == 1, module.cells[kColumnGw]),
        // As the DHCP column reads it: on only for the value 1.
        Boolean(r.dhcp_valid == 1, r.dhcp == 1),
        Text(r.version_valid == 1, module.cells[kColumnVersion]),
        Text(r.fb_type_valid == 1, FieldText(r.fb_type)),
        Text(r.hn_valid == 1, FieldText(r.hn)),
        Text(r.dns1_valid == 1, FormatAddress(r.dns1)),
        Text(r.dns2_valid == 1, FormatAddress(r.dns2)),
        Boolean(r.pswd_valid == 1, r.pswd != 0),
        Text(r.protocol_valid == 1, protocol),
        Text(r.seed_valid == 1, FieldText(r.seed)),
    };
}

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            // Bytes beyond ASCII are taken as Latin-1: a module's text need
            // not be UTF-8, and the output must stay valid JSON.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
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
    const std::string text = texts == ModuleTexts::Raw ? value.text : TerminalSafe(value.text);
    const bool formula = StartsFormula(text);
    if (!formula && text.find_first_of(",\"\r\n") == std::string::npos) {
        out += text;
        return;
    }
    out += formula ? "\"'" : "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

std::string FormatModuleTable(const std::vector<ListedModule>& modules, ModuleTexts texts) {
    ModuleTable headings([](std::string_view, std::string_view) { return 0; });
    headings.AddColumns(text::kModuleColumns);
    const std::size_t columns =
        std::min<std::size_t>(headings.Columns().size(), kModuleColumnCount);

    std::vector<std::vector<std::string>> lines;
    lines.emplace_back();
    for (std::size_t c = 0; c < columns; ++c) lines.back().push_back(headings.Columns()[c].heading);
    for (const ListedModule& module : modules) {
        lines.emplace_back();
        for (std::size_t c = 0; c < columns; ++c)
            lines.back().push_back(texts == ModuleTexts::Raw ? module.cells[c]
                                                             : TerminalSafe(module.cells[c]));
    }
    std::vector<std::size_t> widths(columns, 0);
    for (const auto& line : lines) {
        for (std::size_t c = 0; c < columns; ++c) widths[c] = std::max(widths[c], line[c].size());
    }
    std::string out;
    for (const auto& line : lines) {
        std::string row;
        for (std::size_t c = 0; c < columns; ++c) {
            row += line[c];
            if (c + 1 < columns) row.append(widths[c] - line[c].size() + 2, ' ');
        }
        out += row;
        out += '\n';
    }
    return out;
}

std::string FormatModuleJson(const std::vector<ListedModule>& modules) {
    std::string out = "[";
    for (std::size_t m = 0; m < modules.size(); ++m) {
        out += m == 0 ? "\n  {" : ",\n  {";
        const std::vector<FieldValue> fields = Fields(modules[m]);
        for (std::size_t f = 0; f < fields.size(); ++f) {
            if (f > 0) out += ", ";
            out += '"';
            out += kFieldNames[f];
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
        out += '}';
    }
    out += modules.empty() ? "]\n" : "\n]\n";
    return out;
}

std::string FormatModuleCsv(const std::vector<ListedModule>& modules, ModuleTexts texts) {
    std::string out;
    for (std::size_t f = 0; f < std::size(kFieldNames); ++f) {
        if (f > 0) out += ',';
        out += kFieldNames[f];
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

}  // namespace fl::cli
