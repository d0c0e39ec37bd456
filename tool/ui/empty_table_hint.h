// What the module table shows while it lists no module: a short hint over
// its empty area (which adapters were scanned, what to check, Scan to try
// again). It lies over the view and is no row: the model, the export and the
// hand-off never see it. It goes with the first row and comes back when the
// table is emptied.
#pragma once

#include <QLabel>

namespace fl {

class CModuleListCtrl;

class CEmptyTableHint : public QLabel {
    Q_OBJECT
  public:
    explicit CEmptyTableHint(CModuleListCtrl& table);

    // The hint, shown whenever the table is empty.
    void SetHint(const QString& text);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Follow();

    CModuleListCtrl& table_;
};

}  // namespace fl
