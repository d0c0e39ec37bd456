/*
 * Reads a CSV plan into rows of setting changes and finds rows that give the same address.
 * ParsePlan takes the text line by line: SplitCells cuts a line into cells, ReadHeading maps the
 * first line that isn't blank to columns, and ReadCell stores each later cell by that mapping. The
 * first error ends the parse with no rows, and ParsePlan puts the line number in front of the
 * reason its helpers give. RowsGivingSameAddress works on the finished rows and refuses nothing.
 */
#include "core/configure_plan.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

#include "core/input_rules.h"
#include "core/module_cells.h"
#include "core/setting_text.h"

namespace fl {
namespace {

// The order has to match kColumnNames: ReadCell looks up a name by the enumerator, and ReadHeading
// casts a name's position back to one. kColumnCount only sizes the array.
enum Column { kMac, kIp, kMask, kGateway, kDns1, kDns2, kHostname, kDhcp, kColumnCount };
constexpr std::array<std::string_view, kColumnCount> kColumnNames = {
    "mac", "ip", "mask", "gateway", "dns1", "dns2", "hostname", "dhcp"};

std::string_view Trimmed(std::string_view text) {
    // The carriage return counts as blank because ParsePlan cuts lines at the newline only, so a
    // file with CRLF line ends leaves one at the end of each line.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    // Goes through unsigned char because tolower is undefined for negative values, which bytes
    // above 127 can be in a plain char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The cells of one line, each trimmed; nothing when a quoted cell is not
// closed or text follows its closing quote.
std::optional<std::vector<std::string>> SplitCells(std::string_view line) {
    std::vector<std::string> cells;
    std::size_t at = 0;
    // Each pass reads one cell and stops on its comma or at the end of the line. A comma at the
    // very end starts one more pass, so "a," gives two cells, the second empty.
    for (;;) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        std::string cell;
        if (at < line.size() && line[at] == '"') {
            ++at;
            for (;;) {
                // The line was cut before the quotes were read, so a quoted cell can't run on into
                // the next line.
                if (at >= line.size()) return std::nullopt;
                if (line[at] == '"') {
                    // Two quotes in a row stand for one inside the cell: "a ""b""" reads as a "b".
                    // A single one closes it.
                    if (at + 1 < line.size() && line[at + 1] == '"') {
                        cell += '"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                cell += line[at++];
            }
            // After the closing quote only blanks may stand before the comma. What was inside the
            // quotes is kept untrimmed.
            while (at < line.size() && line[at] != ',') {
                if (Trimmed(line.substr(at, 1)).size() != 0) return std::nullopt;
                ++at;
            }
        } else {
            // The last cell has no comma; find then gives npos, which min turns into the end of
            // the line.
            const std::size_t comma = std::min(line.find(',', at), line.size());
            cell = std::string(Trimmed(line.substr(at, comma - at)));
            at = comma;
        }
        cells.push_back(std::move(cell));
        if (at >= line.size()) return cells;
        ++at;  // the comma
    }
}

std::string AtLine(std::size_t line) { return "line " + std::to_string(line) + ": "; }

// Reads one cell into the row; false with the reason in error.
bool ReadCell(Column column, const std::string& cell, PlanRow& row, std::string& error) {
    const std::string name(kColumnNames[column]);
    // Stores the parsed address straight into the row's optional, so a cell that can't be read
    // leaves it empty and sets the reason.
    const auto address = [&](std::optional<std::uint32_t>& to) {
        to = ParseAddressArgument(cell);
        if (!to) error = name + " '" + cell + "' is not an IPv4 address like 192.168.0.20";
        return to.has_value();
    };
    switch (column) {
        case kMac: {
            const std::optional<MacAddress> mac = ParseMacArgumentStrict(cell);
            if (!mac) {
                error = "mac '" + cell + "' is not a MAC address like 02-1A-2B-3C-4D-5E";
                return false;
            }
            row.mac = *mac;
            return true;
        }
        case kIp:
            if (!address(row.changes.ip)) return false;
            if (!IsAcceptedIpAddress(*row.changes.ip)) {
                error = "ip " + cell + ": the last number of an IP address can't be 255";
                return false;
            }
            return true;
        case kMask:
            return address(row.changes.mask);
        case kGateway:
            return address(row.changes.gateway);
        case kDns1:
            return address(row.changes.dns1);
        case kDns2:
            return address(row.changes.dns2);
        case kHostname:
            if (cell.size() > VEMO_TEXT_FIELD_SIZE - 1 || !IsValidHostname(cell)) {
                error = "hostname '" + cell + "' is not up to 127 of a-z, A-Z, 0-9, _ and -";
                return false;
            }
            row.changes.hostname = cell;
            return true;
        case kDhcp: {
            const std::string lower = Lower(cell);
            if (lower != "on" && lower != "off") {
                error = "dhcp takes on or off, not '" + cell + "'";
                return false;
            }
            row.changes.dhcp = lower == "on";
            return true;
        }
        case kColumnCount:
            break;
    }
    return false;
}

// Which column each heading cell names; nothing with the reason in error.
std::optional<std::vector<Column>> ReadHeading(const std::vector<std::string>& cells,
                                               std::string& error) {
    // Kept in heading order: ParsePlan pairs cell i of a row with entry i.
    std::vector<Column> columns;
    for (const std::string& cell : cells) {
        const std::string name = Lower(cell);
        const auto known = std::find(kColumnNames.begin(), kColumnNames.end(), name);
        // An empty heading cell matches no name either, so a heading that ends in a comma is
        // refused.
        if (known == kColumnNames.end()) {
            error = "the heading names an unknown column '" + cell +
                    "' (columns: mac, ip, mask, gateway, dns1, dns2, hostname, dhcp)";
            return std::nullopt;
        }
        const auto column = static_cast<Column>(known - kColumnNames.begin());
        if (std::find(columns.begin(), columns.end(), column) != columns.end()) {
            error = "the heading names the column '" + name + "' twice";
            return std::nullopt;
        }
        columns.push_back(column);
    }
    if (std::find(columns.begin(), columns.end(), kMac) == columns.end()) {
        error = "the heading has no column mac";
        return std::nullopt;
    }
    return columns;
}

}  // namespace

std::optional<std::vector<PlanRow>> ParsePlan(std::string_view text, std::string& error) {
    // A spreadsheet may start its file with a UTF-8 byte order mark.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // Stays empty until the heading is read, which is how the loop tells the heading from a
    // module's row.
    std::optional<std::vector<Column>> columns;
    std::vector<PlanRow> rows;
    std::map<std::string, std::size_t> lineOfMac;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        // The last line may lack a newline; end is then the text's size, and min keeps the cut
        // from going one past it.
        text.remove_prefix(std::min(end + 1, text.size()));
        // Counted before blank lines are skipped, so messages and PlanRow::line give the position
        // in the file.
        ++lineNumber;
        if (Trimmed(line).empty()) continue;
        const std::optional<std::vector<std::string>> cells = SplitCells(line);
        if (!cells) {
            error = AtLine(lineNumber) + "a quoted cell is not closed where it ends";
            return std::nullopt;
        }
        if (!columns) {
            columns = ReadHeading(*cells, error);
            if (!columns) {
                error = AtLine(lineNumber) + error;
                return std::nullopt;
            }
            continue;
        }
        // Also guards the loop below, which uses the cell's index to look into columns.
        if (cells->size() != columns->size()) {
            error = AtLine(lineNumber) + "has " + std::to_string(cells->size()) +
                    " cells, the heading " + std::to_string(columns->size());
            return std::nullopt;
        }
        PlanRow row;
        row.line = lineNumber;
        for (std::size_t i = 0; i < cells->size(); ++i) {
            const Column column = (*columns)[i];
            // The change's optional stays unset, which is what keeps the module's value. Only the
            // MAC can't be left out, since it says which module the row is for.
            if ((*cells)[i].empty()) {
                if (column == kMac) {
                    error = AtLine(lineNumber) + "names no module (the mac cell is empty)";
                    return std::nullopt;
                }
                continue;
            }
            if (!ReadCell(column, (*cells)[i], row, error)) {
                error = AtLine(lineNumber) + error;
                return std::nullopt;
            }
        }
        // The key is the MAC formatted anew from its parsed bytes, so two spellings of one MAC
        // still collide. emplace leaves an existing entry alone, and earlier then points to the
        // first line that planned it.
        const auto [earlier, fresh] = lineOfMac.emplace(FormatMac(row.mac), lineNumber);
        if (!fresh) {
            error = AtLine(lineNumber) + FormatMac(row.mac) + " is planned in line " +
                    std::to_string(earlier->second) + " already";
            return std::nullopt;
        }
        rows.push_back(std::move(row));
    }
    if (!columns) {
        error = "the plan is empty: it needs a heading line such as mac,ip,mask,gateway";
        return std::nullopt;
    }
    return rows;
}

std::vector<RowsGivingAddress> RowsGivingSameAddress(const std::vector<PlanRow>& rows) {
    std::map<std::uint32_t, std::vector<std::size_t>> rowsOfAddress;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].changes.ip) rowsOfAddress[*rows[i].changes.ip].push_back(i);
    }
    std::vector<RowsGivingAddress> others(rows.size());
    for (const auto& [address, indices] : rowsOfAddress) {
        if (indices.size() < 2) continue;
        for (const std::size_t i : indices) {
            others[i].count = indices.size() - 1;
            // Stops once enough lines are named, so each row looks at no more than
            // kNamedSameAddressRows + 1 indices, however large its group is.
            for (std::size_t k = 0;
                 k < indices.size() && others[i].lines.size() < kNamedSameAddressRows; ++k) {
                if (indices[k] != i) others[i].lines.push_back(rows[indices[k]].line);
            }
        }
    }
    return others;
}

}  // namespace fl
