#include "core/row_order.h"

#include "core/dotted_number.h"

namespace fl {

int CompareCellTexts(std::string_view t1, std::string_view t2, const TextComparer& compareText) {
    const bool dotted1 = IsDottedNumber(t1);
    const bool dotted2 = IsDottedNumber(t2);
    if (dotted1 && dotted2) return CompareDottedNumbers(t1, t2);
    if (!dotted1 && !dotted2) return compareText(t1, t2);
    // One of each: the other text counts as 0.0.0.0 and, at that value, comes
    // first; no value lies below 0, so it comes before every dotted number.
    return dotted1 ? 1 : -1;
}

SortState SortState::AfterColumnClick(int clickedColumn) const {
    if (clickedColumn == column) return SortState{column, !ascending};
    return SortState{clickedColumn, true};
}

int CompareRows(std::string_view t1, std::string_view t2, bool ascending,
                const TextComparer& compareText) {
    return ascending ? CompareCellTexts(t1, t2, compareText)
                     : CompareCellTexts(t2, t1, compareText);
}

}  // namespace fl
