#include "core/module_fields.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "core/field_text.h"
#include "core/module_cells.h"
#include "core/strings.h"

namespace fl {
namespace {

using Cell = ModuleField::Cell;

// The words of a field that is not a Flag.
constexpr CatalogText kNoWord{"", ""};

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
    {"ip", text::kHeadingIp.english, 90, Cell::Text, true, true, &ScanResponse::ip_valid,
     [](const ScanResponse& r) { return FormatAddress(r.ip); }, nullptr, kNoWord, kNoWord, nullptr},
    {"sn", text::kHeadingSn.english, 90, Cell::Text, true, true, &ScanResponse::sn_valid,
     [](const ScanResponse& r) { return FormatAddress(r.sn); }, nullptr, kNoWord, kNoWord, nullptr},
    {"gw", text::kHeadingGw.english, 90, Cell::Text, true, true, &ScanResponse::gw_valid,
     [](const ScanResponse& r) { return FormatAddress(r.gw); }, nullptr, kNoWord, kNoWord, nullptr},
    // On only for the value 1, in the cell and in the export alike.
    {"dhcp", text::kHeadingDhcp.english, 50, Cell::Flag, true, true, &ScanResponse::dhcp_valid,
     nullptr, [](const ScanResponse& r) { return r.dhcp == 1; }, text::kCellDhcpOn,
     text::kCellDhcpOff, nullptr},
    {"version", text::kHeadingVersion.english, 50, Cell::Text, true, true,
     &ScanResponse::version_valid,
     [](const ScanResponse& r) {
         return FormatVersion(r.version_major, r.version_minor, r.version_build);
     },
     nullptr, kNoWord, kNoWord, nullptr},
    {"type", text::kHeadingType.english, 114, Cell::Text, true, true, &ScanResponse::fb_type_valid,
     TypeCell, nullptr, kNoWord, kNoWord,
     [](const ScanResponse& r) { return std::string(FieldText(r.fb_type)); }},
    {"mac", text::kHeadingMac.english, 115, Cell::Text, true, true, &ScanResponse::mac_valid,
     [](const ScanResponse& r) { return FormatMac(r.mac); }, nullptr, kNoWord, kNoWord, nullptr},
    {"hostname", text::kHeadingHostName.english, 120, Cell::Text, true, true,
     &ScanResponse::hn_valid, [](const ScanResponse& r) { return std::string(FieldText(r.hn)); },
     nullptr, kNoWord, kNoWord, nullptr},
    {"dns1", text::kHeadingDns1.english, 90, Cell::Text, true, true, &ScanResponse::dns1_valid,
     [](const ScanResponse& r) { return FormatAddress(r.dns1); }, nullptr, kNoWord, kNoWord,
     nullptr},
    {"dns2", text::kHeadingDns2.english, 90, Cell::Text, true, true, &ScanResponse::dns2_valid,
     [](const ScanResponse& r) { return FormatAddress(r.dns2); }, nullptr, kNoWord, kNoWord,
     nullptr},
    {"password_set", text::kHeadingPassword.english, 60, Cell::Flag, false, true,
     &ScanResponse::pswd_valid, nullptr, [](const ScanResponse& r) { return r.pswd != 0; },
     text::kCellPasswordSet, text::kCellPasswordNone, nullptr},
    {"seed", text::kHeadingSeed.english, 120, Cell::Text, false, true, &ScanResponse::seed_valid,
     [](const ScanResponse& r) { return std::string(FieldText(r.seed)); }, nullptr, kNoWord,
     kNoWord, nullptr},
    {"last_seen", text::kHeadingLastSeen.english, 70, Cell::HeardTime, false, false, nullptr,
     nullptr, nullptr, kNoWord, kNoWord, nullptr},
    {"protocol", nullptr, 0, Cell::Text, false, true, &ScanResponse::protocol_valid, Protocol,
     nullptr, kNoWord, kNoWord, nullptr},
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

Message SearchedHeadings() {
    std::vector<Message> headings;
    for (int column = 0; column < kModuleColumnCount; ++column) {
        if (FieldOf(column).searched) headings.push_back(Message(HeadingText(column)));
    }
    return JoinedList(headings);
}

CatalogText HeadingText(int column) {
    return CatalogText{text::kHeadingIp.context, FieldOf(column).heading};
}

}  // namespace fl
