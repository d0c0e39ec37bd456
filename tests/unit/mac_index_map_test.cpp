/*
 * Checks fl::MacIndexMap, which maps a MAC packed into a 64-bit key to an index, against a
 * std::map fed the same pairs. Insert must refuse a key already held and keep its first index, and
 * Clear must leave a map that can be filled again.
 */
#include "core/mac_index_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

#include "core/mac_set.h"
#include "scan_response_builder.h"

namespace {

// Keys of one vendor (only the low bytes differ), keys far apart and a key
// inserted twice, through several growths, against a std::map.
TEST(MacIndexMap, FindsEveryIndexHeldAndNoKeyNotInserted) {
    fl::MacIndexMap map;
    std::map<std::uint64_t, std::uint32_t> expected;
    std::mt19937_64 random(5);
    for (std::uint32_t i = 0; i < 5000; ++i) {
        const std::uint64_t key = i % 2 == 0 ? 0x021A2B000000ull + i : random() & 0xFFFFFFFFFFFFull;
        const bool added = expected.emplace(key, i).second;
        ASSERT_EQ(map.Insert(key, i), added) << "key " << key;
    }
    EXPECT_EQ(map.Size(), expected.size());
    for (const auto& [key, index] : expected) ASSERT_EQ(map.Find(key), index) << "key " << key;
    // Steps through the odd keys between the even ones inserted above, which are near misses in
    // the low bytes. The count check skips one that a random key happened to hit.
    for (std::uint64_t key = 0x021A2B000000ull + 1; key < 0x021A2B000000ull + 5000; key += 2) {
        if (expected.count(key) == 0) {
            ASSERT_FALSE(map.Contains(key)) << "key " << key;
        }
    }
    EXPECT_FALSE(map.Contains(0));
}

TEST(MacIndexMap, AKeyHeldKeepsItsFirstIndexAndClearingEmptiesIt) {
    fl::MacIndexMap map;
    const std::uint64_t key = fl::MacKey(fl::test::ModuleMac(0x5E));
    EXPECT_TRUE(map.Insert(key, 3));
    EXPECT_FALSE(map.Insert(key, 9));
    EXPECT_EQ(map.Find(key), 3u);
    map.Clear();
    EXPECT_EQ(map.Size(), 0u);
    EXPECT_FALSE(map.Contains(key));
    EXPECT_TRUE(map.Insert(key, 4));
    EXPECT_EQ(map.Find(key), 4u);
}

}  // namespace
