/*
 * Packs an event's kind and six MAC bytes into two 32-bit values and takes them apart again. Both
 * functions must keep the same bit layout. A kind survives the trip only from 0 to 65535.
 */
#include "core/module_event.h"

namespace fl {

PackedModuleEvent PackModuleEvent(std::int32_t kind, const MacAddress& mac) {
    const std::uint8_t* b = mac.bytes;
    PackedModuleEvent packed{};
    // Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would not
    // fit a signed int.
    packed.wParam = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                    (static_cast<std::uint32_t>(b[2]) << 16) |
                    (static_cast<std::uint32_t>(b[3]) << 24);
    // Kind 2 with last bytes 0xAB and 0xCD gives 0xCDAB0002.
    packed.lParam = (static_cast<std::uint32_t>(kind) & 0xFFFFu) |
                    (static_cast<std::uint32_t>(b[4]) << 16) |
                    (static_cast<std::uint32_t>(b[5]) << 24);
    return packed;
}

ModuleEvent UnpackModuleEvent(const PackedModuleEvent& packed) {
    ModuleEvent event{};
    event.kind = static_cast<std::int32_t>(packed.lParam & 0xFFFFu);
    for (int i = 0; i < 4; ++i) {
        event.mac.bytes[i] = static_cast<std::uint8_t>(packed.wParam >> (8 * i));
    }
    event.mac.bytes[4] = static_cast<std::uint8_t>(packed.lParam >> 16);
    event.mac.bytes[5] = static_cast<std::uint8_t>(packed.lParam >> 24);
    return event;
}

}  // namespace fl
