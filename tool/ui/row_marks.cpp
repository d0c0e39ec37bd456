#include "ui/row_marks.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include "core/contrast.h"

namespace fl {
namespace {

// A warning orange, dark enough for light rows.
constexpr Rgb kWarningOrange{0xC0, 0x50, 0x00};

Rgb ToRgb(const QColor& colour) {
    return Rgb{static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
               static_cast<std::uint8_t>(colour.blue())};
}

QColor ToQColor(Rgb colour) { return QColor(colour.red, colour.green, colour.blue); }

Rgb Background(const QPalette& palette) { return ToRgb(palette.color(QPalette::Base)); }
Rgb AlternateBackground(const QPalette& palette) {
    return ToRgb(palette.color(QPalette::AlternateBase));
}

QPixmap DrawMark(int size, const QColor& fill, const QColor& sign) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    const QPolygonF triangle(
        {QPointF(s / 2, 0.5), QPointF(s - 0.5, s - 0.5), QPointF(0.5, s - 0.5)});
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPolygon(triangle);
    // The exclamation mark: a bar and a dot in the row's own background.
    painter.setBrush(sign);
    painter.drawRect(QRectF(s * 0.44, s * 0.32, s * 0.12, s * 0.36));
    painter.drawRect(QRectF(s * 0.44, s * 0.76, s * 0.12, s * 0.12));
    return pixmap;
}

}  // namespace

QIcon ProblemMarkIcon(const QPalette& palette) {
    const Rgb fill =
        TowardContrast(kWarningOrange, ToRgb(palette.color(QPalette::Text)),
                       {Background(palette), AlternateBackground(palette)}, kMarkContrast);
    QIcon icon;
    for (const int size : {16, 24, 32, 48}) {
        const QPixmap mark = DrawMark(size, ToQColor(fill), palette.color(QPalette::Base));
        // Without its own selected form the view tints it with the selection colour.
        icon.addPixmap(mark, QIcon::Normal);
        icon.addPixmap(mark, QIcon::Selected);
    }
    return icon;
}

QColor StaleTextColour(const QPalette& palette) {
    return ToQColor(TowardContrast(ToRgb(palette.color(QPalette::Disabled, QPalette::Text)),
                                   ToRgb(palette.color(QPalette::Text)),
                                   {Background(palette), AlternateBackground(palette)},
                                   kMarkContrast));
}

}  // namespace fl
