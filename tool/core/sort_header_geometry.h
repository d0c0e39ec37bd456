// Where the sorted column's heading puts its text and its etched triangle.
// Rectangles have exclusive right and bottom edges; lines are drawn up to but
// not including their end point, so the pieces of the triangle meet exactly.
#pragma once

#include <vector>

namespace fl {

struct HeaderPoint {
    int x;
    int y;
    friend bool operator==(const HeaderPoint&, const HeaderPoint&) = default;
};

struct HeaderRect {
    int left;
    int top;
    int right;   // exclusive
    int bottom;  // exclusive
    friend bool operator==(const HeaderRect&, const HeaderRect&) = default;
};

// The margin unit of a heading: a quarter of its height.
int HeaderMargin(const HeaderRect& item);

// The text's rectangle in a heading: d on the left, d on the right or 4d in the
// sorted column, where the arrow stands. A pressed heading moves its text
// (left + 1, top + 2, right + 1). Empty (left >= right) when the heading is too narrow.
HeaderRect HeaderTextRect(const HeaderRect& item, bool sortColumn, bool pressed);

enum class ArrowPen { Light, Dark };

// A polyline in one pen; each segment stops before its end point.
struct ArrowStroke {
    ArrowPen pen;
    std::vector<HeaderPoint> points;
};

// The triangle at the right of the sorted heading: pointing up for ascending,
// down for descending; the light strokes first, the dark ones over them.
std::vector<ArrowStroke> SortArrowStrokes(const HeaderRect& item, bool ascending);

// The pixels a one-pixel line from `from` towards `to` sets, `to` itself left out.
std::vector<HeaderPoint> LinePixels(HeaderPoint from, HeaderPoint to);

}  // namespace fl
