// "History...": the change journal as a list, newest first, filterable by MAC.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "settings/change_journal.h"

class QLineEdit;
class QTreeWidget;

namespace fl {

class CHistoryDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kColumnTime = 0;
    static constexpr int kColumnMac = 1;
    static constexpr int kColumnHostName = 2;
    static constexpr int kColumnOutcome = 3;
    static constexpr int kColumnChanges = 4;

    // The host name a listed module reports now; nothing when it is not
    // listed or reports none.
    using HostNameLookup = std::function<std::optional<std::string>(const MacAddress&)>;

    // entries oldest first, as the journal holds them; the filter starts as
    // macFilter. An entry's host name is the one the module had then, else
    // the one it was given, else what currentHostName finds.
    CHistoryDialog(QWidget* parent, std::vector<JournalEntry> entries, const QString& macFilter,
                   HostNameLookup currentHostName = {});

    // The rows shown under the current filter.
    [[nodiscard]] int RowCount() const;
    // A cell of a shown row, in one of the columns above.
    [[nodiscard]] QString RowText(int row, int column) const;

  private:
    void OnFilterChanged();

    // The host name shown for an entry; empty when none is known.
    [[nodiscard]] QString HostNameFor(const JournalEntry& entry) const;

    std::vector<JournalEntry> entries_;
    HostNameLookup currentHostName_;
    QLineEdit* filterField_;
    QTreeWidget* list_;
};

}  // namespace fl
