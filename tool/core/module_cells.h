// The texts of a module's row, formatted from its scan answer.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <string>

#include "core/module_fields.h"
#include "core/strings.h"
#include "vemo/vemo.h"

namespace fl {

// A row's cell texts, one per column in column order.
using RowCells = std::array<std::string, kModuleColumnCount>;

// The text of a field whose validity flag is 0.
inline constexpr const char* kNotAvailable = text::kCellNotAvailable.english;

// "%u.%u.%u.%u", bits 31-24 first.
std::string FormatAddress(std::uint32_t address);
// "%02X-%02X-%02X-%02X-%02X-%02X".
std::string FormatMac(const MacAddress& mac);
// "%u.%02u.%u": 1.5.3 shows as 1.05.3.
std::string FormatVersion(std::uint8_t major, std::uint8_t minor, std::uint16_t build);

// "HH:MM:SS" of a time, in local time.
std::string ClockText(std::time_t time);

// The cell texts of a scan answer, as module_fields.h draws them; "N/A" for
// each field that was not read. The time it was heard is the table's to
// fill in: the answer does not carry it.
RowCells ModuleCellTexts(const ScanResponse& record);
// Appends one cell's text of ModuleCellTexts to text.
void AppendCellText(const ScanResponse& record, int column, std::string& text);

}  // namespace fl
