// The texts of a module's row, formatted from its scan answer.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "vemo/vemo.h"

namespace fl {

// Column numbers of the module table.
enum ModuleColumn : int {
    kColumnIp = 0,
    kColumnSn,
    kColumnGw,
    kColumnDhcp,
    kColumnVersion,
    kColumnType,
    kColumnMac,
    kModuleColumnCount
};

// A row's cell texts, one per column in column order.
using RowCells = std::array<std::string, kModuleColumnCount>;

// The text of a field whose validity flag is 0.
inline constexpr const char* kNotAvailable = "N/A";

// "%u.%u.%u.%u", bits 31-24 first.
std::string FormatAddress(std::uint32_t address);
// "%02X-%02X-%02X-%02X-%02X-%02X".
std::string FormatMac(const MacAddress& mac);
// "%u.%02u.%u": 1.5.3 shows as 1.05.3.
std::string FormatVersion(std::uint8_t major, std::uint8_t minor, std::uint16_t build);

// The seven cell texts of a scan answer; "N/A" for each field that was not read.
RowCells ModuleCellTexts(const ScanResponse& record);

}  // namespace fl
