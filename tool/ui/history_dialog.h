// "History...": the change journal as a list, newest first, filterable by MAC.
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "settings/change_journal.h"

class QLineEdit;
class QTreeWidget;

namespace fl {

class CHistoryDialog : public QDialog {
    Q_OBJECT
  public:
    // entries oldest first, as the journal holds them; the filter starts as macFilter.
    CHistoryDialog(QWidget* parent, std::vector<JournalEntry> entries, const QString& macFilter);

    // The rows shown under the current filter.
    [[nodiscard]] int RowCount() const;
    // A cell of a shown row: 0 time, 1 MAC, 2 outcome, 3 what changed.
    [[nodiscard]] QString RowText(int row, int column) const;

  private:
    void OnFilterChanged();

    std::vector<JournalEntry> entries_;
    QLineEdit* filterField_;
    QTreeWidget* list_;
};

}  // namespace fl
