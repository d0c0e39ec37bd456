/*
 * Checks the pixel geometry of a sortable column heading against worked coordinates. One sample
 * heading runs through the text rectangle and both arrow directions, and each arrow is expected as
 * two strokes, the light one first. The last test covers the line rule behind such strokes: a line
 * leaves out its end point.
 */
#include "core/sort_header_geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using fl::ArrowPen;
using fl::HeaderPoint;
using fl::HeaderRect;

// A 20-pixel heading: d = 5.
constexpr HeaderRect kItem{100, 0, 190, 20};
// Equal to kItem's right edge, so expected x values read as distances from it; change both
// together.
constexpr int r = 190;

TEST(SortHeaderGeometry, TextKeepsMarginsOfDAndFourDInTheSortedColumn) {
    EXPECT_EQ(fl::HeaderMargin(kItem), 5);
    EXPECT_EQ(fl::HeaderTextRect(kItem, true, false), (HeaderRect{105, 0, r - 20, 20}));
    EXPECT_EQ(fl::HeaderTextRect(kItem, false, false), (HeaderRect{105, 0, r - 5, 20}));
    // Pressed: the text moves one right and two down.
    EXPECT_EQ(fl::HeaderTextRect(kItem, true, true), (HeaderRect{106, 2, r - 19, 20}));
    // d is the height divided by 4, the fraction dropped.
    EXPECT_EQ(fl::HeaderMargin(HeaderRect{0, 0, 50, 23}), 5);
}

TEST(SortHeaderGeometry, ANarrowHeadingLeavesNoRoomForText) {
    const HeaderRect narrow{0, 0, 24, 20};
    // With d = 5 the sorted column's text would run from 5 to 24 - 4 * 5 = 4, an empty span.
    // Unsorted it runs from 5 to 19.
    const HeaderRect text = fl::HeaderTextRect(narrow, true, false);
    EXPECT_GE(text.left, text.right);
    EXPECT_LT(fl::HeaderTextRect(narrow, false, false).left,
              fl::HeaderTextRect(narrow, false, false).right);
}

TEST(SortHeaderGeometry, AscendingTrianglePointsUp) {
    const std::vector<fl::ArrowStroke> strokes = fl::SortArrowStrokes(kItem, true);
    // Fatal, because the lines below index both strokes.
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[0].pen, ArrowPen::Light);
    EXPECT_EQ(strokes[0].points,
              (std::vector<HeaderPoint>{{r - 10, 5}, {r - 5, 14}, {r - 17, 14}}));
    EXPECT_EQ(strokes[1].pen, ArrowPen::Dark);
    EXPECT_EQ(strokes[1].points, (std::vector<HeaderPoint>{{r - 16, 14}, {r - 10, 4}}));
}

TEST(SortHeaderGeometry, DescendingTrianglePointsDown) {
    const std::vector<fl::ArrowStroke> strokes = fl::SortArrowStrokes(kItem, false);
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[0].pen, ArrowPen::Light);
    EXPECT_EQ(strokes[0].points, (std::vector<HeaderPoint>{{r - 6, 5}, {r - 11, 15}}));
    EXPECT_EQ(strokes[1].pen, ArrowPen::Dark);
    EXPECT_EQ(strokes[1].points, (std::vector<HeaderPoint>{{r - 12, 15}, {r - 16, 5}, {r - 6, 5}}));
}

TEST(SortHeaderGeometry, LinesStopBeforeTheirEndPoint) {
    EXPECT_EQ(fl::LinePixels({0, 0}, {3, 0}), (std::vector<HeaderPoint>{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(fl::LinePixels({2, 2}, {2, 2}), std::vector<HeaderPoint>{});
    EXPECT_EQ(fl::LinePixels({3, 3}, {0, 0}), (std::vector<HeaderPoint>{{3, 3}, {2, 2}, {1, 1}}));
    // A steep line sets one pixel per row.
    const std::vector<HeaderPoint> steep = fl::LinePixels({r - 10, 5}, {r - 5, 14});
    // Rows 5 to 13 make nine pixels, though x moves by five columns. Fatal, since front() and
    // back() need a non-empty list.
    ASSERT_EQ(steep.size(), 9u);
    for (std::size_t i = 0; i < steep.size(); ++i) EXPECT_EQ(steep[i].y, 5 + static_cast<int>(i));
    EXPECT_EQ(steep.front(), (HeaderPoint{r - 10, 5}));
    EXPECT_EQ(steep.back().y, 13);  // the row of the end point, which is left out, stays empty
}

}  // namespace
