// The module table as a Qt item model: the rows, columns and texts of
// ModuleTable, with every change announced so the view follows it row by row.
// The IP cell also carries the row's findings: a warning mark when something
// is wrong (row_marks.h), and every finding, problems first, as its tooltip and
// accessible description (another cell while the IP column is hidden). They
// are worked out when asked for, so only the rows on screen cost anything.
// In the live view, answers of listed modules update their rows in place, and
// rows of modules that stopped answering are greyed with the time they were
// last heard (live_rounds.h) in every cell's tooltip and description.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>
#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/live_rounds.h"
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
    // The column whose cells carry the findings.
    void SetFindingsColumn(int column);
    [[nodiscard]] int FindingsColumn() const { return findingsColumn_; }

    bool AddColumns(std::string_view spec);
    // True when the answer became a row (at its sorted place).
    bool AddModuleAnswer(const ScanResponse& record);
    // As AddModuleAnswer for each of records in turn; how many became rows.
    // The new rows are announced as one insert at the end and one move to
    // their sorted places, not as one insert in the middle each.
    std::size_t AddModuleAnswers(const std::vector<ScanResponse>& records);
    void ClearModuleTable();

    // Off: an answer of a listed module changes nothing, as without the live
    // view. On: it updates the row, and rounds count who still answers.
    void SetLiveView(bool on);
    // Ends a scan round (the next scan goes out): the rows that became stale turn grey.
    void EndLiveRound();
    [[nodiscard]] bool RowStale(int row) const;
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
    // Tells the view where every row went, for each old position its new one.
    void MoveRows(const std::vector<std::size_t>& newPositionOf);
    // Tells the view that every cell of the row at a display position may have changed.
    void RowChanged(std::size_t position);
    // "not seen since HH:MM:SS" for a stale row, empty for any other.
    [[nodiscard]] QString StaleText(int row) const;
    // A cell's tooltip and accessible description; empty when it has nothing to say.
    [[nodiscard]] QString CellDescription(const QModelIndex& index) const;
    // The IP address mac's row reports; nothing when it has none or is not listed.
    [[nodiscard]] std::optional<std::uint32_t> AddressOf(const MacAddress& mac) const;

    ModuleTable table_;
    FindingContext context_;
    QIcon problemIcon_;
    int findingsColumn_ = kColumnIp;
    QColor staleColour_;
    bool liveView_ = false;
    LiveRounds rounds_;
};

}  // namespace fl
