// The module table as a Qt item model: the rows, columns and texts of
// ModuleTable, with every change announced so the view follows it row by row.
// The IP cell also carries the row's findings: a warning icon when something
// is wrong, and every finding as its tooltip and accessible description. They
// are worked out when asked for, so only the rows on screen cost anything.
#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <string_view>
#include <vector>

#include "core/module_findings.h"
#include "core/module_table.h"

namespace fl {

class ModuleTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit ModuleTableModel(TextComparer compareText, QObject* parent = nullptr);

    [[nodiscard]] const ModuleTable& Table() const { return table_; }
    void SetPendingRequest(const MacAddress& mac) { table_.SetPendingRequest(mac); }
    void EndPendingRequest() { table_.EndPendingRequest(); }
    bool TakeListCutNotice() { return table_.TakeListCutNotice(); }

    // The adapters and the DHCP server's state that the findings are worked out against.
    void SetFindingContext(FindingContext context);
    // The findings of the row at a display position.
    [[nodiscard]] std::vector<Finding> RowFindings(int row) const;

    bool AddColumns(std::string_view spec);
    // True when the answer became a row (at its sorted place).
    bool AddModuleAnswer(const ScanResponse& record);
    void ClearModuleTable();
    // Reorders the rows; selection and current row follow their rows.
    void SortByColumn(bool ascending, int column);

    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;

  private:
    // Tells the view that the findings of every row may have changed.
    void FindingsChanged();

    ModuleTable table_;
    FindingContext context_;
    QIcon problemIcon_;
};

}  // namespace fl
