#include "core/module_name.h"

#include "core/field_text.h"
#include "core/module_cells.h"
#include "core/window_text.h"

namespace fl {

std::optional<std::string> ReportedHostName(const ScanResponse& record) {
    if (record.hn_valid != 1 || FieldText(record.hn).empty()) return std::nullopt;
    return WindowSafe(FieldText(record.hn));
}

std::string ModuleName(const ScanResponse& record) {
    const std::optional<std::string> host = ReportedHostName(record);
    const std::optional<std::string> address =
        record.ip_valid == 1 ? std::optional(FormatAddress(record.ip)) : std::nullopt;
    if (host && address) return *host + " (" + *address + ")";
    return host.value_or(address.value_or(std::string()));
}

std::string ModuleNameSuffix(const ScanResponse& record) {
    const std::string name = ModuleName(record);
    return name.empty() ? name : " \xE2\x80\x94 " + name;
}

}  // namespace fl
