#include "core/module_cells.h"

#include <cstdio>

namespace fl {

std::string FormatAddress(std::uint32_t address) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", (address >> 24) & 0xFFu,
                  (address >> 16) & 0xFFu, (address >> 8) & 0xFFu, address & 0xFFu);
    return text;
}

std::string FormatMac(const MacAddress& mac) {
    char text[18];
    const std::uint8_t* b = mac.bytes;
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", b[0], b[1], b[2], b[3], b[4],
                  b[5]);
    return text;
}

std::string FormatVersion(std::uint8_t major, std::uint8_t minor, std::uint16_t build) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%02u.%u", static_cast<unsigned>(major),
                  static_cast<unsigned>(minor), static_cast<unsigned>(build));
    return text;
}

std::string ClockText(std::time_t time) {
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr) return kNotAvailable;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

RowCells ModuleCellTexts(const ScanResponse& r) {
    RowCells cells;
    for (int column = 0; column < kModuleColumnCount; ++column) {
        const ModuleField& field = FieldOf(column);
        std::string& cell = cells[static_cast<std::size_t>(column)];
        if (field.cell == ModuleField::Cell::HeardTime) continue;
        if (r.*field.valid == 0) {
            cell = kNotAvailable;
        } else if (field.cell == ModuleField::Cell::Flag) {
            cell = field.flag(r) ? field.yes : field.no;
        } else {
            cell = field.text(r);
        }
    }
    return cells;
}

}  // namespace fl
