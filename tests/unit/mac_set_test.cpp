// The set of MACs: every byte of a MAC tells two MACs apart, and a MAC is
// held once however often it is inserted.
#include "core/mac_set.h"

#include <gtest/gtest.h>

#include "scan_response_builder.h"

namespace {

TEST(MacSet, HoldsEachMacOnceAndTellsEveryByteApart) {
    fl::MacSet set;
    const MacAddress held = fl::test::ModuleMac(0x5E);
    EXPECT_FALSE(set.Contains(held));
    EXPECT_TRUE(set.Insert(held));
    EXPECT_FALSE(set.Insert(held));
    EXPECT_TRUE(set.Contains(held));
    EXPECT_EQ(set.Size(), 1u);
    for (std::size_t byte = 0; byte < sizeof held.bytes; ++byte) {
        MacAddress other = held;
        other.bytes[byte] ^= 0x01;
        EXPECT_FALSE(set.Contains(other)) << "byte " << byte;
    }
    EXPECT_FALSE(set.Contains(MacAddress{}));
}

}  // namespace
