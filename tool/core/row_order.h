// The order of the module table's rows: by the sorted column's texts, dotted
// numbers by value and every other text by the user's collation.
#pragma once

#include <functional>
#include <string_view>

namespace fl {

// Negative, zero or positive like strcoll. Injected, so the order can be tested
// with any collation and the widgets can use the user's.
using TextComparer = std::function<int(std::string_view, std::string_view)>;

// Negative, zero or positive: t1 against t2 in ascending order.
// Two dotted numbers compare by value and two other texts by the comparer.
// A text that is not a dotted number stands where the value 0.0.0.0 would,
// just before the dotted numbers of that value, so before all of them: a
// column that mixes both (an address column with "N/A") still has one
// consistent order that a sort may rely on.
int CompareCellTexts(std::string_view t1, std::string_view t2, const TextComparer& compareText);

// Which column the rows are ordered by, and in which direction.
struct SortState {
    int column = 0;
    bool ascending = true;

    // A click on the sorted column turns the direction round; a click on any
    // other column sorts that one ascending.
    [[nodiscard]] SortState AfterColumnClick(int clickedColumn) const;
};

// Negative, zero or positive: the row whose sorted-column text is t1 against
// the row whose text is t2, in the given direction.
int CompareRows(std::string_view t1, std::string_view t2, bool ascending,
                const TextComparer& compareText);

}  // namespace fl
