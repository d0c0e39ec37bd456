// The rows of the module table that the window's filter keeps, in the table's
// own order: the view shows this model, so sorting, selection and the module
// actions work on the kept rows as on the whole list. Without filter text it
// passes every change straight through, so a scan of thousands of answers
// costs no more than without it; with text it keeps the table positions of
// the kept rows in order. It follows the table's inserts, resets, re-sorts and
// data changes (a row whose texts change joins or leaves the kept rows); the
// table removes rows only by emptying (a reset).
#pragma once

#include <QAbstractTableModel>
#include <QPersistentModelIndex>
#include <QString>
#include <string>
#include <vector>

namespace fl {

class ModuleTableModel;

class ModuleFilterModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    ModuleFilterModel(ModuleTableModel& rows, QObject* parent);

    // Keeps the rows with a cell that holds text (row_filter.h); empty keeps all.
    void SetFilterText(const QString& text);
    // The table position of a shown row; -1 outside the shown rows.
    [[nodiscard]] int TableRow(int row) const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;

  private:
    [[nodiscard]] bool Filtering() const { return filtering_; }
    [[nodiscard]] bool Keeps(int tableRow) const;
    [[nodiscard]] std::vector<int> KeptRows() const;
    // The shown row of a table position, -1 when the filter hides it.
    [[nodiscard]] int ShownRow(int tableRow) const;

    // Adds or removes the row at a table position as its texts now match or not.
    void Refilter(int tableRow);
    void OnRowsAboutToBeInserted(const QModelIndex& parent, int first, int last);
    void OnRowsInserted(const QModelIndex& parent, int first, int last);
    void OnLayoutAboutToBeChanged();
    void OnLayoutChanged();
    void OnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                       const QList<int>& roles);

    ModuleTableModel& rows_;
    std::string text_;
    // The cells' own words as the window shows them, so they are found as seen.
    std::vector<std::string> shownWords_;
    // Whether rows go through kept_: while there is text, and while it changes.
    bool filtering_ = false;
    std::vector<int> kept_;  // table positions, ascending
    // Across a re-sort: this model's persistent indexes and the table's index of each.
    QModelIndexList layoutBefore_;
    QList<QPersistentModelIndex> layoutSources_;
};

}  // namespace fl
