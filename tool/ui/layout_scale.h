// The main window's layout and the table's column widths are given in pixels
// for the 8-point font of 96 dpi they were drawn for, in which a dotted address
// ("255.255.255.255") is 81 pixels wide and a text line 13 pixels high. With a
// larger font every position and width grows by the same factor, so an address
// still fits its column and a button its text. A smaller font keeps the pixels.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

namespace fl {

struct LayoutScale {
    double x = 1.0;
    double y = 1.0;
};

LayoutScale LayoutScaleFor(const QFont& font);

int ScaledX(int pixels, const LayoutScale& scale);
int ScaledY(int pixels, const LayoutScale& scale);
QRect Scaled(const QRect& rect, const LayoutScale& scale);
QSize Scaled(const QSize& size, const LayoutScale& scale);

}  // namespace fl
