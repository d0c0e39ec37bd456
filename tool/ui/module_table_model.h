// The module table as a Qt item model: the rows, columns and texts of
// ModuleTable, with every change announced so the view follows it row by row.
#pragma once

#include <QAbstractTableModel>
#include <string_view>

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
    ModuleTable table_;
};

}  // namespace fl
