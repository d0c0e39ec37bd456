/*
 * Lays the wanted settings over a module's reported ones, and tells whether the module already has
 * them. Both functions treat an empty optional as a setting not asked for: the first keeps the
 * reported value, the second skips the comparison.
 */
#include "core/setting_changes.h"

#include <algorithm>
#include <cstring>

#include "core/dhcp_choice.h"
#include "core/field_text.h"

namespace fl {
namespace {

// A value whose valid flag is not 1 never satisfies a wanted one, even if the numbers are equal.
bool Holds(std::uint8_t valid, std::uint32_t reported, const std::optional<std::uint32_t>& wanted) {
    return !wanted || (valid == 1 && reported == *wanted);
}

}  // namespace

ConfigureDialogValues ApplySettingChanges(const ScanResponse& record,
                                          const SettingChanges& changes) {
    ConfigureDialogValues values = MakeDialogValues(record);
    if (changes.ip) values.ipAddress = *changes.ip;
    if (changes.mask) values.subnetMask = *changes.mask;
    if (changes.gateway) values.gateway = *changes.gateway;
    if (changes.dns1) values.primaryDns = *changes.dns1;
    if (changes.dns2) values.secondaryDns = *changes.dns2;
    if (changes.hostname) {
        // One byte is kept back for the closing zero, since memcpy copies none; a longer name is
        // cut to fit.
        const std::size_t length =
            std::min(changes.hostname->size(), sizeof values.hostnameText - 1);
        std::memcpy(values.hostnameText, changes.hostname->data(), length);
        values.hostnameText[length] = '\0';
    }
    if (changes.dhcp) values.dhcpChoice = RadioIndexOf(DhcpChoiceOf(*changes.dhcp));
    return values;
}

// With no setting named, the result is true.
bool HoldsEverySetting(const ScanResponse& record, const SettingChanges& changes) {
    if (!Holds(record.ip_valid, record.ip, changes.ip) ||
        !Holds(record.sn_valid, record.sn, changes.mask) ||
        !Holds(record.gw_valid, record.gw, changes.gateway) ||
        !Holds(record.dns1_valid, record.dns1, changes.dns1) ||
        !Holds(record.dns2_valid, record.dns2, changes.dns2)) {
        return false;
    }
    if (changes.hostname && (record.hn_valid != 1 || FieldText(record.hn) != *changes.hostname)) {
        return false;
    }
    // Any nonzero dhcp counts as on, so a reported 2 matches a wanted true.
    if (changes.dhcp && (record.dhcp_valid != 1 || (record.dhcp != 0) != *changes.dhcp)) {
        return false;
    }
    return true;
}

}  // namespace fl
