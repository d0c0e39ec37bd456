// The settings a user asks to change on a module, on the command line or in a
// plan's row; every setting not named stays as the module reported it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/configure_request.h"
#include "vemo/vemo.h"

namespace fl {

struct SettingChanges {
    std::optional<std::uint32_t> ip, mask, gateway, dns1, dns2;
    std::optional<std::string> hostname;  // at most 127 characters
    std::optional<bool> dhcp;
};

// The configure dialog's input for the module with the changes typed over it.
ConfigureDialogValues ApplySettingChanges(const ScanResponse& record,
                                          const SettingChanges& changes);

// True when the module reported every value named and each equals the one
// asked for: a request would change nothing.
bool HoldsEverySetting(const ScanResponse& record, const SettingChanges& changes);

}  // namespace fl
