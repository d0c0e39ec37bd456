#include "core/display_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

std::vector<std::uint32_t> Read(const fl::DisplayOrder& order) {
    std::vector<std::uint32_t> read;
    for (std::size_t position = 0; position < order.size(); ++position)
        read.push_back(order[position]);
    return read;
}

// Inserts where the pattern says, against a plain vector: enough entries that
// blocks fill, split and fill again in every part of the order.
TEST(DisplayOrder, InsertsAnywhereAsAVectorWould) {
    struct Case {
        const char* name;
        std::size_t (*position)(std::mt19937& random, std::size_t size);
    };
    const Case cases[] = {
        {"at the end", [](std::mt19937&, std::size_t size) { return size; }},
        {"at the front", [](std::mt19937&, std::size_t) { return std::size_t{0}; }},
        {"in the middle", [](std::mt19937&, std::size_t size) { return size / 2; }},
        {"anywhere",
         [](std::mt19937& random, std::size_t size) {
             return static_cast<std::size_t>(random() % (size + 1));
         }},
    };
    for (const Case& c : cases) {
        std::mt19937 random(11);
        fl::DisplayOrder order;
        std::vector<std::uint32_t> expected;
        for (std::uint32_t index = 0; index < 5000; ++index) {
            const std::size_t position = c.position(random, expected.size());
            order.Insert(position, index);
            expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(position), index);
        }
        EXPECT_EQ(order.size(), expected.size()) << c.name;
        EXPECT_EQ(Read(order), expected) << c.name;
        EXPECT_EQ(order.Flat(), expected) << c.name;
        for (const std::size_t position : {std::size_t{0}, std::size_t{511}, std::size_t{512},
                                           std::size_t{2500}, expected.size() - 1}) {
            EXPECT_EQ(order.PositionOf(expected[position]), position) << c.name;
        }
        EXPECT_EQ(order.PositionOf(5000), std::nullopt) << c.name;
    }
}

TEST(DisplayOrder, AssignReplacesAndClearEmpties) {
    fl::DisplayOrder order;
    for (std::uint32_t index = 0; index < 700; ++index) order.Insert(0, index);
    std::vector<std::uint32_t> replaced;
    for (std::uint32_t index = 0; index < 1300; ++index) replaced.push_back(1299 - index);
    order.Assign(replaced);
    EXPECT_EQ(Read(order), replaced);
    // Inserting after an Assign goes on from the assigned blocks.
    order.Insert(1300, 5000);
    order.Insert(256, 5001);
    replaced.push_back(5000);
    replaced.insert(replaced.begin() + 256, 5001);
    EXPECT_EQ(Read(order), replaced);

    order.Clear();
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(order.PositionOf(5000), std::nullopt);
    order.Insert(0, 9);
    EXPECT_EQ(Read(order), std::vector<std::uint32_t>{9});
}

// The first position a predicate refuses, over block edges and both ends.
TEST(DisplayOrder, PartitionPointFindsTheFirstRefusedPosition) {
    fl::DisplayOrder order;
    EXPECT_EQ(order.PartitionPoint([](std::uint32_t) { return true; }), 0u);
    // Even values 0 to 2998, inserted so that blocks split.
    for (std::uint32_t value = 0; value < 1500; ++value) order.Insert(value, 2 * value);
    for (const std::uint32_t bound : {0u, 1u, 2u, 511u, 512u, 1023u, 1024u, 2999u, 3000u, 9000u}) {
        const std::size_t expected = std::min<std::size_t>(1500, (bound + 1) / 2);
        EXPECT_EQ(order.PartitionPoint([bound](std::uint32_t v) { return v < bound; }), expected)
            << bound;
    }
}

}  // namespace
