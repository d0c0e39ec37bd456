/*
 * Formats a scan answer into the table's cell texts, each cell depending on its own validity flag.
 * The separate formatters take plain values and know nothing of validity; ModuleCellTexts decides
 * whether to call them or to put in the placeholder.
 */
#include "core/module_cells.h"

#include <cstdio>
#include <cstring>

namespace fl {

// The highest byte comes first: 0xC0A80001 gives 192.168.0.1.
std::string FormatAddress(std::uint32_t address) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", (address >> 24) & 0xFFu,
                  (address >> 16) & 0xFFu, (address >> 8) & 0xFFu, address & 0xFFu);
    return text;
}

std::string FormatMac(const MacAddress& mac) {
    // Six pairs of digits and five dashes make 17 characters, plus the zero byte.
    char text[18];
    const std::uint8_t* b = mac.bytes;
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", b[0], b[1], b[2], b[3], b[4],
                  b[5]);
    return text;
}

std::string FormatVersion(std::uint8_t major, std::uint8_t minor, std::uint16_t build) {
    // The longest result, 255.255.65535, has 13 characters, so nothing is cut off.
    char text[16];
    std::snprintf(text, sizeof text, "%u.%02u.%u", static_cast<unsigned>(major),
                  static_cast<unsigned>(minor), static_cast<unsigned>(build));
    return text;
}

RowCells ModuleCellTexts(const ScanResponse& r) {
    // Takes the formatting as a callable, so it runs only for a valid field and an unread value is
    // never formatted.
    const auto orNotAvailable = [](std::uint8_t valid, auto format) -> std::string {
        return valid != 0 ? format() : std::string(kNotAvailable);
    };
    RowCells cells;
    cells[kColumnIp] = orNotAvailable(r.ip_valid, [&] { return FormatAddress(r.ip); });
    cells[kColumnSn] = orNotAvailable(r.sn_valid, [&] { return FormatAddress(r.sn); });
    cells[kColumnGw] = orNotAvailable(r.gw_valid, [&] { return FormatAddress(r.gw); });
    // Only the value 1 shows as on; every other valid value shows as off.
    cells[kColumnDhcp] =
        orNotAvailable(r.dhcp_valid, [&] { return std::string(r.dhcp == 1 ? "On" : "Off"); });
    cells[kColumnVersion] = orNotAvailable(r.version_valid, [&] {
        return FormatVersion(r.version_major, r.version_minor, r.version_build);
    });
    // The field ends with a zero byte when it was read; never read past the field all the same.
    cells[kColumnType] = orNotAvailable(r.fb_type_valid, [&] {
        return std::string(r.fb_type, strnlen(r.fb_type, sizeof r.fb_type));
    });
    cells[kColumnMac] = orNotAvailable(r.mac_valid, [&] { return FormatMac(r.mac); });
    return cells;
}

}  // namespace fl
