/*
 * Turns the row's text back into six bytes and compares them with each record in turn, so letter
 * case and missing leading zeros make no difference.
 */
#include "core/record_lookup.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace fl {

std::optional<MacAddress> ReadMacTextLenient(std::string_view macText) {
    const std::string text(macText);  // sscanf needs the closing zero
    unsigned int n[6] = {};
    // sscanf returns how many numbers it stored before the first mismatch; whatever follows the
    // sixth number is ignored.
    if (std::sscanf(text.c_str(), "%x-%x-%x-%x-%x-%x", &n[0], &n[1], &n[2], &n[3], &n[4], &n[5]) !=
        6) {
        return std::nullopt;
    }
    MacAddress mac{};
    // The mask makes 1FF count as FF.
    for (int i = 0; i < 6; ++i) mac.bytes[i] = static_cast<std::uint8_t>(n[i] & 0xFFu);
    return mac;
}

std::optional<ScanResponse> FindRecordForMacText(const std::vector<ScanResponse>& records,
                                                 std::string_view macText) {
    const std::optional<MacAddress> mac = ReadMacTextLenient(macText);
    if (!mac) return std::nullopt;
    for (const ScanResponse& record : records) {
        if (std::memcmp(record.mac.bytes, mac->bytes, sizeof mac->bytes) == 0) return record;
    }
    return std::nullopt;
}

}  // namespace fl
