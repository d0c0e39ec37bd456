/*
 * Checks that an index group stays sorted and never becomes empty, by running random steps on it
 * beside a plain sorted vector and by trying to remove its last index.
 */
#include "core/index_group.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

std::vector<std::uint32_t> Held(const fl::IndexGroup& group) {
    std::vector<std::uint32_t> held;
    for (std::size_t k = 0; k < group.size(); ++k) held.push_back(group[k]);
    return held;
}

// Inserts before, between and after, and removals of the first, a middle and
// the last, against a sorted vector doing the same.
TEST(IndexGroup, KeepsItsIndicesInAscendingOrderThroughInsertsAndRemovals) {
    // A fixed seed gives the same steps on each run, so a reported round and step can be
    // reproduced.
    std::minstd_rand random(11);
    for (int round = 0; round < 200; ++round) {
        const auto start = static_cast<std::uint32_t>(random() % 50);
        fl::IndexGroup group(start);
        std::vector<std::uint32_t> expected{start};
        for (int step = 0; step < 30; ++step) {
            // A group refuses to give up its last index, so with one left the step must insert.
            if (random() % 3 != 0 || expected.size() == 1) {
                auto index = static_cast<std::uint32_t>(random() % 50);
                // Moves on to the next free index, wrapping from 49 to 0. It ends because at most
                // 31 of the 50 values are ever held.
                while (std::find(expected.begin(), expected.end(), index) != expected.end()) {
                    index = (index + 1) % 50;
                }
                group.Insert(index);
                expected.insert(std::upper_bound(expected.begin(), expected.end(), index), index);
            } else {
                const std::uint32_t index = expected[random() % expected.size()];
                ASSERT_TRUE(group.Remove(index));
                expected.erase(std::find(expected.begin(), expected.end(), index));
            }
            ASSERT_EQ(Held(group), expected) << "round " << round << ", step " << step;
        }
    }
}

TEST(IndexGroup, TheLastIndexIsNotRemoved) {
    fl::IndexGroup group(4);
    group.Insert(2);
    EXPECT_TRUE(group.Remove(2));
    // The refusal must also leave index 4 in place.
    EXPECT_FALSE(group.Remove(4));
    EXPECT_EQ(Held(group), std::vector<std::uint32_t>{4});
}

}  // namespace
