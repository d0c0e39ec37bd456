/*
 * Packs an event kind and a six-byte MAC address into two message parameters, then unpacks them to
 * check exact bit positions, the round trip and an oversized kind.
 */
#include "core/module_event.h"

#include <gtest/gtest.h>

namespace {

TEST(ModuleEvent, PacksMacBytesAndKindWhereTheWindowReadsThem) {
    const MacAddress mac{{0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}};
    const fl::PackedModuleEvent packed = fl::PackModuleEvent(3, mac);
    EXPECT_EQ(packed.wParam, 0x3C2B1A02u);
    // The kind fills bits 0 to 15, byte 4 (0x4D) bits 16 to 23 and byte 5 bits 24 to 31.
    EXPECT_EQ(packed.lParam, 0x5E4D0003u);

    const fl::ModuleEvent event = fl::UnpackModuleEvent(packed);
    EXPECT_EQ(event.kind, 3);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(event.mac.bytes[i], mac.bytes[i]) << i;
}

TEST(ModuleEvent, KindKeepsOnlyItsSixteenBits) {
    const MacAddress mac{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
    const fl::ModuleEvent event = fl::UnpackModuleEvent(fl::PackModuleEvent(0x12345, mac));
    EXPECT_EQ(event.kind, 0x2345);
    EXPECT_EQ(event.mac.bytes[4], 0xFF);
    EXPECT_EQ(event.mac.bytes[5], 0xFF);
}

}  // namespace
