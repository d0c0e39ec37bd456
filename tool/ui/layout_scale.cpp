/*
 * Measures a font against the design font and multiplies pixel values by the resulting factors,
 * one for each direction.
 */
#include "ui/layout_scale.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace fl {

namespace {

constexpr double kDesignAddressWidth = 81.0;
constexpr double kDesignLineHeight = 13.0;

}  // namespace

// An address 108 pixels wide gives x = 108 / 81 = 1.33, so a 75 pixel button becomes 100 wide.
LayoutScale LayoutScaleFor(const QFont& font) {
    const QFontMetrics metrics(font);
    return LayoutScale{std::max(1.0, metrics.horizontalAdvance(QStringLiteral("255.255.255.255")) /
                                         kDesignAddressWidth),
                       std::max(1.0, metrics.height() / kDesignLineHeight)};
}

int ScaledX(int pixels, const LayoutScale& scale) {
    return static_cast<int>(std::lround(pixels * scale.x));
}

int ScaledY(int pixels, const LayoutScale& scale) {
    return static_cast<int>(std::lround(pixels * scale.y));
}

// Position and size are rounded separately, so a right or bottom edge can land a pixel off its own
// scaled value.
QRect Scaled(const QRect& rect, const LayoutScale& scale) {
    return QRect(ScaledX(rect.x(), scale), ScaledY(rect.y(), scale), ScaledX(rect.width(), scale),
                 ScaledY(rect.height(), scale));
}

QSize Scaled(const QSize& size, const LayoutScale& scale) {
    return QSize(ScaledX(size.width(), scale), ScaledY(size.height(), scale));
}

}  // namespace fl
