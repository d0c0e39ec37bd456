#include "core/module_fields.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "core/field_text.h"
#include "core/module_cells.h"

namespace fl {
namespace {

using Cell = ModuleField::Cell;

std::string Protocol(const ScanResponse& r) {
    char text[8];
    std::snprintf(text, sizeof text, "%u.%u", r.protocol_major, r.protocol_minor);
    return text;
}

// The type cell shows the whole field; the export has always stopped at the
// text field's last text byte, as every other text field is read.
std::string TypeCell(const ScanResponse& r) {
    return std::string(r.fb_type, strnlen(r.fb_type, sizeof r.fb_type));
}

const std::array<ModuleField, kModuleFieldCount> kFields = {{
    {"ip", "IP", 90, Cell::Text, true, true, &ScanResponse::ip_valid,
     [](const ScanResponse& r) { return FormatAddress(r.ip); }, nullptr, nullptr, nullptr, nullptr},
    {"sn", "SN", 90, Cell::Text, true, true, &ScanResponse::sn_valid,
     [](const ScanResponse& r) { return FormatAddress(r.sn); }, nullptr, nullptr, nullptr, nullptr},
    {"gw", "GW", 90, Cell::Text, true, true, &ScanResponse::gw_valid,
     [](const ScanResponse& r) { return FormatAddress(r.gw); }, nullptr, nullptr, nullptr, nullptr},
    // On only for the value 1, in the cell and in the export alike.
    {"dhcp", "DHCP", 50, Cell::Flag, true, true, &ScanResponse::dhcp_valid, nullptr,
     [](const ScanResponse& r) { return r.dhcp == 1; }, "On", "Off", nullptr},
    {"version", "Version", 50, Cell::Text, true, true, &ScanResponse::version_valid,
     [](const ScanResponse& r) {
         return FormatVersion(r.version_major, r.version_minor, r.version_build);
     },
     nullptr, nullptr, nullptr, nullptr},
    {"type", "Type", 114, Cell::Text, true, true, &ScanResponse::fb_type_valid, TypeCell, nullptr,
     nullptr, nullptr, [](const ScanResponse& r) { return std::string(FieldText(r.fb_type)); }},
    {"mac", "MAC", 115, Cell::Text, true, true, &ScanResponse::mac_valid,
     [](const ScanResponse& r) { return FormatMac(r.mac); }, nullptr, nullptr, nullptr, nullptr},
    {"hostname", "Host name", 120, Cell::Text, true, true, &ScanResponse::hn_valid,
     [](const ScanResponse& r) { return std::string(FieldText(r.hn)); }, nullptr, nullptr, nullptr,
     nullptr},
    {"dns1", "DNS 1", 90, Cell::Text, true, true, &ScanResponse::dns1_valid,
     [](const ScanResponse& r) { return FormatAddress(r.dns1); }, nullptr, nullptr, nullptr,
     nullptr},
    {"dns2", "DNS 2", 90, Cell::Text, true, true, &ScanResponse::dns2_valid,
     [](const ScanResponse& r) { return FormatAddress(r.dns2); }, nullptr, nullptr, nullptr,
     nullptr},
    {"password_set", "Password", 60, Cell::Flag, false, true, &ScanResponse::pswd_valid, nullptr,
     [](const ScanResponse& r) { return r.pswd != 0; }, "Set", "None", nullptr},
    {"seed", "Seed", 120, Cell::Text, false, true, &ScanResponse::seed_valid,
     [](const ScanResponse& r) { return std::string(FieldText(r.seed)); }, nullptr, nullptr,
     nullptr, nullptr},
    {"last_seen", "Last seen", 70, Cell::HeardTime, false, false, nullptr, nullptr, nullptr,
     nullptr, nullptr, nullptr},
    {"protocol", nullptr, 0, Cell::Text, false, true, &ScanResponse::protocol_valid, Protocol,
     nullptr, nullptr, nullptr, nullptr},
}};

// The order scripts have read since the first export; new keys go at the end.
constexpr std::array<int, 13> kExportOrder = {
    kColumnMac,      kColumnIp,      kColumnSn,       kColumnGw,   kColumnDhcp,
    kColumnVersion,  kColumnType,    kColumnHostName, kColumnDns1, kColumnDns2,
    kColumnPassword, kFieldProtocol, kColumnSeed};

}  // namespace

std::span<const ModuleField, kModuleFieldCount> ModuleFields() { return kFields; }

const ModuleField& FieldOf(int field) { return kFields[static_cast<std::size_t>(field)]; }

std::span<const int> ExportOrder() { return kExportOrder; }

std::optional<int> ColumnForKey(std::string_view key) {
    for (int column = 0; column < kModuleColumnCount; ++column) {
        if (key == FieldOf(column).key) return column;
    }
    return std::nullopt;
}

std::string ColumnSpec(int count) {
    std::string spec;
    for (int column = 0; column < count && column < kModuleColumnCount; ++column) {
        if (column > 0) spec += ';';
        spec += FieldOf(column).heading;
        spec += ',';
        spec += std::to_string(FieldOf(column).width);
    }
    return spec;
}

std::string SearchedHeadings() {
    std::string text;
    for (int column = 0; column < kModuleColumnCount; ++column) {
        if (!FieldOf(column).searched) continue;
        if (!text.empty()) text += ", ";
        text += FieldOf(column).heading;
    }
    return text;
}

}  // namespace fl
