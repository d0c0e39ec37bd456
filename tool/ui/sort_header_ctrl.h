// The module table's header: marks the sorted column with an etched triangle
// at the right of its heading (up: ascending, down: descending). A heading it
// draws keeps the platform's section frame and is filled with the button face inside.
#pragma once

#include <QHeaderView>
#include <QSet>

namespace fl {

class CSortHeaderCtrl : public QHeaderView {
    Q_OBJECT
  public:
    explicit CSortHeaderCtrl(QWidget* parent = nullptr);

    // Stores the sort state to draw and repaints. A column once marked keeps
    // being drawn by this header (without a triangle while another is sorted).
    void SetSortMark(bool ascending, int column);

    [[nodiscard]] bool SortAscending() const { return sortAscending_; }
    [[nodiscard]] int SortColumn() const { return sortColumn_; }
    [[nodiscard]] bool IsOwnerDrawn(int logicalIndex) const {
        return ownerDrawn_.contains(logicalIndex);
    }

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void DrawItem(QPainter* painter, const QRect& rect, int logicalIndex) const;

    bool sortAscending_ = true;
    int sortColumn_ = 0;
    QSet<int> ownerDrawn_;
    int pressedSection_ = -1;
};

}  // namespace fl
