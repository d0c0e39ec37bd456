/*
 * Draws the headings of columns that have been sorted and leaves the others to QHeaderView.
 * SetSortMark records the state and requests a repaint, and paintSection then picks the painter
 * for each section. The mouse handlers keep the pressed section, which shifts nothing by itself
 * but is passed to the text layout on the next paint. Text area and arrow strokes come from the
 * geometry functions, so this code mainly turns their results into painter calls.
 */
#include "ui/sort_header_ctrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionHeader>
#include <vector>

#include "core/sort_header_geometry.h"

namespace fl {

CSortHeaderCtrl::CSortHeaderCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

void CSortHeaderCtrl::SetSortMark(bool ascending, int column) {
    sortAscending_ = ascending;
    sortColumn_ = column;
    ownerDrawn_.insert(column);
    // The whole header is repainted, since the column that loses the triangle changes as well as
    // the one that gains it.
    viewport()->update();
}

void CSortHeaderCtrl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // Before the first SetSortMark the set is empty, so no triangle appears even though
    // sortColumn_ starts at 0.
    if (!ownerDrawn_.contains(logicalIndex)) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    DrawItem(painter, rect, logicalIndex);
}

void CSortHeaderCtrl::DrawItem(QPainter* painter, const QRect& rect, int logicalIndex) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    // The platform's section frame, so the heading lines up with its neighbours;
    // everything inside it is this header's own fill.
    const QRect inside = rect.adjusted(0, 0, -1, -1);
    painter->setClipRegion(QRegion(rect).subtracted(QRegion(inside)));
    QStyleOptionHeader frame;
    initStyleOption(&frame);
    frame.rect = rect;
    frame.section = logicalIndex;
    style()->drawControl(QStyle::CE_HeaderSection, &frame, painter, this);
    painter->setClipRect(inside);
    painter->fillRect(rect, palette().button());

    // Right and bottom lie one past the last pixel: x 10 with width 100 gives 110, where
    // QRect::right() would say 109. The text box below relies on this when it subtracts left from
    // right.
    const HeaderRect item{rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
    const bool isSortColumn = logicalIndex == sortColumn_;
    const HeaderRect textRect = HeaderTextRect(item, isSortColumn, logicalIndex == pressedSection_);
    // A section too narrow for text gets none, but may still get its triangle.
    if (textRect.left < textRect.right) {
        const QString text = model() != nullptr
                                 ? model()
                                       ->headerData(logicalIndex, orientation(), Qt::DisplayRole)
                                       .toString()
                                       .left(255)
                                 : QString();
        const QVariant alignmentData =
            model() != nullptr
                ? model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole)
                : QVariant();
        const Qt::Alignment alignment =
            alignmentData.isValid() ? alignmentData.value<Qt::Alignment>() : defaultAlignment();
        // Only the horizontal part of the alignment is used, with left for anything neither
        // centred nor right; vertically the text is always centred.
        Qt::Alignment horizontal = Qt::AlignLeft;
        if (alignment & Qt::AlignHCenter) {
            horizontal = Qt::AlignHCenter;
        } else if (alignment & Qt::AlignRight) {
            horizontal = Qt::AlignRight;
        }
        const QRect box(textRect.left, textRect.top, textRect.right - textRect.left,
                        textRect.bottom - textRect.top);
        painter->setPen(palette().color(QPalette::ButtonText));
        painter->setFont(font());
        painter->drawText(box, static_cast<int>(horizontal | Qt::AlignVCenter) | Qt::TextSingleLine,
                          fontMetrics().elidedText(text, Qt::ElideRight, box.width()));
    }

    if (isSortColumn) {
        for (const ArrowStroke& stroke : SortArrowStrokes(item, sortAscending_)) {
            QPolygon pixels;
            // Each pair of neighbouring points is one line, so three points give two. Writing i +
            // 1 on the left keeps an empty stroke from wrapping size() - 1 round to a huge number.
            for (std::size_t i = 0; i + 1 < stroke.points.size(); ++i) {
                for (const HeaderPoint& p : LinePixels(stroke.points[i], stroke.points[i + 1])) {
                    pixels << QPoint(p.x, p.y);
                }
            }
            painter->setPen(QPen(
                palette().color(stroke.pen == ArrowPen::Light ? QPalette::Light : QPalette::Dark),
                1));
            // Drawn as single points with a one-pixel pen and no antialiasing, so exactly the
            // pixels from LinePixels are coloured.
            painter->drawPoints(pixels);
        }
    }
    painter->restore();
}

void CSortHeaderCtrl::mousePressEvent(QMouseEvent* event) {
    if (sectionsClickable() && event->button() == Qt::LeftButton) {
        // Stored before the base class handles the press. Outside all sections logicalIndexAt
        // gives -1, the same value as for nothing pressed.
        pressedSection_ = logicalIndexAt(event->position().toPoint());
        viewport()->update();
    }
    QHeaderView::mousePressEvent(event);
}

void CSortHeaderCtrl::mouseReleaseEvent(QMouseEvent* event) {
    // Cleared for every button and wherever the pointer is, so no heading stays drawn as pressed
    // after a drag ends elsewhere.
    pressedSection_ = -1;
    viewport()->update();
    QHeaderView::mouseReleaseEvent(event);
}

}  // namespace fl
