/*
 * Checks how two cell texts compare and how clicks on column headers change the sort state. Dotted
 * addresses compare by value, other texts through a comparer passed in by the caller, and other
 * texts come before addresses. One test runs every triple of a mixed list through the comparison
 * to show that a sort can rely on it; the others pin single pairs, the descending direction and
 * the calls made to the comparer.
 */
#include "core/row_order.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

int ByteOrder(std::string_view a, std::string_view b) { return a.compare(b); }

// The texts an address or version column can hold, dotted and not, with
// equal values among them ("1.2.3.256" and "1.2.3.0").
const std::vector<std::string> kMixedTexts = {
    "N/A",     "10.0.0.1",        "9",         "9.0.0.1", "1.2.3.256", "1.2.3.0", "...",
    "0.0.0.0", "192.168.0.1",     "10.0.0.10", "10.00.1", "2.05.3",    "Off",     "On",
    "",        "255.255.255.255",
};

// Turns the three-way result into the "comes before" question that a sort asks; equal texts give
// false both ways round.
bool Less(const std::string& a, const std::string& b, bool ascending) {
    return fl::CompareRows(a, b, ascending, ByteOrder) < 0;
}

// A sort may rely on the comparison only when it is a strict weak order:
// irreflexive, transitive, and with transitive equivalence.
TEST(RowOrder, IsAStrictWeakOrderOverMixedTextsInBothDirections) {
    for (bool ascending : {true, false}) {
        for (const auto& a : kMixedTexts) {
            EXPECT_FALSE(Less(a, a, ascending)) << a;
            for (const auto& b : kMixedTexts) {
                // Two texts may not each come before the other; both being false is fine and means
                // that they are equal.
                EXPECT_FALSE(Less(a, b, ascending) && Less(b, a, ascending)) << a << " / " << b;
                for (const auto& c : kMixedTexts) {
                    if (Less(a, b, ascending) && Less(b, c, ascending)) {
                        EXPECT_TRUE(Less(a, c, ascending)) << a << " < " << b << " < " << c;
                    }
                    // Neither comes before the other, so they are equal to the sort. Equality must
                    // carry over from a to c, or the result would depend on which pairs a sort
                    // happens to compare.
                    const bool abEqual = !Less(a, b, ascending) && !Less(b, a, ascending);
                    const bool bcEqual = !Less(b, c, ascending) && !Less(c, b, ascending);
                    if (abEqual && bcEqual) {
                        EXPECT_FALSE(Less(a, c, ascending) || Less(c, a, ascending))
                            << a << " ~ " << b << " ~ " << c;
                    }
                }
            }
        }
    }
}

TEST(RowOrder, AddressesByValueOtherTextsByCollationAndOtherTextsBeforeAddresses) {
    // The cycle a first-operand rule would give: 10.0.0.1 < 9 < 9.0.0.1 < 10.0.0.1.
    EXPECT_LT(fl::CompareCellTexts("9", "10.0.0.1", ByteOrder), 0);
    EXPECT_GT(fl::CompareCellTexts("10.0.0.1", "9", ByteOrder), 0);
    EXPECT_LT(fl::CompareCellTexts("9", "9.0.0.1", ByteOrder), 0);
    EXPECT_LT(fl::CompareCellTexts("9.0.0.1", "10.0.0.1", ByteOrder), 0);

    EXPECT_LT(fl::CompareCellTexts("10.0.0.2", "10.0.0.10", ByteOrder), 0);
    EXPECT_LT(fl::CompareCellTexts("10.0.0.10", "192.168.0.1", ByteOrder), 0);
    // 256 modulo 256 is 0, so the last parts count as the same.
    EXPECT_EQ(fl::CompareCellTexts("1.2.3.256", "1.2.3.0", ByteOrder), 0);
    // "N/A" stands where 0.0.0.0 would, just before it.
    EXPECT_LT(fl::CompareCellTexts("N/A", "0.0.0.0", ByteOrder), 0);
    // By bytes 'N' is above '.', so this order shows that "..." is ranked among the addresses
    // although it has no digits.
    EXPECT_LT(fl::CompareCellTexts("N/A", "...", ByteOrder), 0);
    // Version texts are not dotted numbers: they compare as text.
    EXPECT_LT(fl::CompareCellTexts("10.00.1", "2.05.3", ByteOrder), 0);
    EXPECT_LT(fl::CompareCellTexts("Off", "On", ByteOrder), 0);
}

TEST(RowOrder, DescendingIsTheAscendingOrderTurnedRound) {
    for (const auto& a : kMixedTexts) {
        for (const auto& b : kMixedTexts) {
            // The values themselves must match, not only their signs, and equal texts give 0 in
            // both directions.
            EXPECT_EQ(fl::CompareRows(a, b, false, ByteOrder),
                      fl::CompareRows(b, a, true, ByteOrder))
                << a << " / " << b;
        }
    }
}

TEST(RowOrder, TheTextComparerDecidesBetweenTextsThatAreNotAddresses) {
    std::vector<std::pair<std::string, std::string>> asked;
    // Answers the opposite of byte order, so a result above 0 for "apple" and "banana" can only
    // come from this comparer. It also copies each pair it is asked about, which lets the test
    // count the calls.
    const fl::TextComparer reversed = [&](std::string_view a, std::string_view b) {
        asked.emplace_back(a, b);
        return b.compare(a);
    };
    EXPECT_GT(fl::CompareCellTexts("apple", "banana", reversed), 0);
    EXPECT_EQ(fl::CompareCellTexts("1.2.3.4", "1.2.3.5", reversed), -1);  // not asked
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (std::pair<std::string, std::string>{"apple", "banana"}));
}

TEST(RowOrder, ColumnClicksToggleTheSortedColumnAndSortOthersAscending) {
    const fl::SortState start;
    EXPECT_EQ(start.column, 0);
    EXPECT_TRUE(start.ascending);

    const fl::SortState ipOnce = start.AfterColumnClick(0);
    EXPECT_EQ(ipOnce.column, 0);
    EXPECT_FALSE(ipOnce.ascending);  // the first click on IP sorts descending
    EXPECT_TRUE(ipOnce.AfterColumnClick(0).ascending);

    // Another column starts ascending, although the state it comes from was descending.
    const fl::SortState type = ipOnce.AfterColumnClick(5);
    EXPECT_EQ(type.column, 5);
    EXPECT_TRUE(type.ascending);
    const fl::SortState typeTwice = type.AfterColumnClick(5);
    EXPECT_FALSE(typeTwice.ascending);
    // The descending order that IP had earlier is not remembered.
    const fl::SortState backToIp = typeTwice.AfterColumnClick(0);
    EXPECT_EQ(backToIp.column, 0);
    EXPECT_TRUE(backToIp.ascending);
}

}  // namespace
