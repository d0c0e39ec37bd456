// WM_MODULE_EVENT's two packed values: how a module event crosses from the
// library's receive thread to the window thread.
#pragma once

#include <cstdint>

#include "vemo/vemo.h"

namespace fl {

// The message number the posted event carries (WM_USER + 1).
inline constexpr std::uint32_t kModuleEventMessage = 0x0401;

struct PackedModuleEvent {
    std::uint32_t wParam;  // MAC bytes 0..3 in bits 0-7, 8-15, 16-23, 24-31
    std::uint32_t lParam;  // kind in bits 0-15, MAC bytes 4 and 5 in bits 16-23 and 24-31
};

struct ModuleEvent {
    std::int32_t kind;
    MacAddress mac;
};

PackedModuleEvent PackModuleEvent(std::int32_t kind, const MacAddress& mac);
ModuleEvent UnpackModuleEvent(const PackedModuleEvent& packed);

}  // namespace fl
