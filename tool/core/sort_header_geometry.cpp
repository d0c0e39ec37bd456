/*
 * Derives every distance from d, a quarter of the heading's height, so that text and arrow grow
 * together and the arrow stands in the 3d the text gives up. SortArrowStrokes yields only corner
 * points; LinePixels turns one pair of points into pixels.
 */
#include "core/sort_header_geometry.h"

#include <cstdlib>

namespace fl {

int HeaderMargin(const HeaderRect& item) { return (item.bottom - item.top) / 4; }

HeaderRect HeaderTextRect(const HeaderRect& item, bool sortColumn, bool pressed) {
    HeaderRect text = item;
    if (pressed) {
        text.left += 1;
        text.top += 2;
        text.right += 1;
    }
    const int d = HeaderMargin(item);
    // For a heading 100 wide and 20 high d is 5, and the text runs from 5 to 80 instead of 95.
    if (sortColumn) text.right -= 3 * d;
    text.left += d;
    text.right -= d;
    return text;
}

std::vector<ArrowStroke> SortArrowStrokes(const HeaderRect& item, bool ascending) {
    const int d = HeaderMargin(item);
    const int r = item.right;
    const int b = item.bottom;
    if (ascending) {
        // The heights count from 0, so the heading's top must be 0. With right 100 and bottom 20
        // the light stroke runs (90,5), (95,14), (83,14).
        return {
            {ArrowPen::Light, {{r - 2 * d, d}, {r - d, b - d - 1}, {r - 3 * d - 2, b - d - 1}}},
            {ArrowPen::Dark, {{r - 3 * d - 1, b - d - 1}, {r - 2 * d, d - 1}}},
        };
    }
    return {
        {ArrowPen::Light, {{r - d - 1, d}, {r - 2 * d - 1, b - d}}},
        {ArrowPen::Dark, {{r - 2 * d - 2, b - d}, {r - 3 * d - 1, d}, {r - d - 1, d}}},
    };
}

std::vector<HeaderPoint> LinePixels(HeaderPoint from, HeaderPoint to) {
    // Bresenham's line, stepping along the longer axis.
    std::vector<HeaderPoint> pixels;
    const int dx = std::abs(to.x - from.x);
    const int dy = -std::abs(to.y - from.y);
    const int stepX = from.x < to.x ? 1 : -1;
    const int stepY = from.y < to.y ? 1 : -1;
    int error = dx + dy;
    HeaderPoint at = from;
    while (!(at == to)) {
        pixels.push_back(at);
        const int twice = 2 * error;
        // Both tests use the same doubled error, so one pass can step along both axes: (0,0) to
        // (4,2) gives (0,0), (1,1), (2,1), (3,2).
        if (twice >= dy) {
            error += dy;
            at.x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            at.y += stepY;
        }
    }
    return pixels;
}

}  // namespace fl
