// Finding the full answer behind a table row from the row's MAC text: the row
// shows only texts, and its place in the table moves as rows are sorted.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "vemo/vemo.h"

namespace fl {

// Six hexadecimal numbers read as "%x-%x-%x-%x-%x-%x" reads them, each cut to
// its lowest 8 bits; nothing when fewer than six can be read.
std::optional<MacAddress> ReadMacTextLenient(std::string_view macText);

// A copy of the first record, from the first on, whose MAC the text names;
// nothing when the text names none or no record has it.
std::optional<ScanResponse> FindRecordForMacText(const std::vector<ScanResponse>& records,
                                                 std::string_view macText);

}  // namespace fl
