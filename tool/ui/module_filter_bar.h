// The filter of the main window's table: a text field that keeps the rows
// with a cell holding its text, and beside it "N of M modules". Ctrl+F and
// Escape work anywhere in its window.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace fl {

class CModuleListCtrl;

class CModuleFilterBar : public QWidget {
    Q_OBJECT
  public:
    CModuleFilterBar(CModuleListCtrl& list, QWidget* parent);

    // Ctrl+F: the field takes the focus with its text selected.
    void FocusFilter();
    // Escape: every row is shown again.
    void ClearFilter();

  private:
    void ShowCount();

    CModuleListCtrl& list_;
    QLineEdit* field_;
    QLabel* count_;
};

}  // namespace fl
