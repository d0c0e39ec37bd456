// A plan for configuring many modules at once: a CSV file whose heading names
// the columns (mac, ip, mask, gateway, dns1, dns2, hostname, dhcp; mac is
// needed, the others may be left out and stand in any order) and one row per
// module. An empty cell keeps the module's value. The whole file is checked
// before anything is sent, so a typo never configures half a plan.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/setting_changes.h"
#include "vemo/vemo.h"

namespace fl {

struct PlanRow {
    std::size_t line = 0;  // in the file, from 1, for messages
    MacAddress mac{};
    SettingChanges changes;
};

// The rows in file order, or nothing with the reason (naming its line) in
// error. Cells may be quoted as spreadsheets write them ("a ""b"""); blanks
// around a cell and blank lines are ignored; a MAC planned twice, a value
// that can't be read, a host name or IP address the configure dialog would
// refuse, and a row with another number of cells than the heading are errors.
std::optional<std::vector<PlanRow>> ParsePlan(std::string_view text, std::string& error);

// The other rows of a plan that give a row's IP address: the first few named
// by line, all counted. A plan may give one address in thousands of rows;
// naming them all in each row would grow with the square of their number.
inline constexpr std::size_t kNamedSameAddressRows = 4;
struct RowsGivingAddress {
    std::vector<std::size_t> lines;  // at most kNamedSameAddressRows, in file order
    std::size_t count = 0;           // named or not
    [[nodiscard]] bool empty() const { return count == 0; }
};

// For each row, the other rows that give the same IP address; empty for a
// row that names none or one no other row names.
std::vector<RowsGivingAddress> RowsGivingSameAddress(const std::vector<PlanRow>& rows);

}  // namespace fl
