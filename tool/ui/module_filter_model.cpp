/*
 * Sits between the table's model and the view and turns the table's signals into its own. Two
 * numberings run through the code, table positions and shown rows; TableRow and ShownRow translate
 * between them, the latter by binary search, so kept_ must stay ascending and free of duplicates.
 * While filtering, rows join and leave kept_ inside the matching begin and end calls, which keep
 * the view's indexes right. The table's "about to" signals must come before their counterparts,
 * since the begin calls and the saved layout indexes depend on them.
 */
#include "ui/module_filter_model.h"

#include <algorithm>
#include <utility>

#include "core/cell_words.h"
#include "core/row_filter.h"
#include "ui/module_table_model.h"
#include "ui/translated.h"

namespace fl {

ModuleFilterModel::ModuleFilterModel(ModuleTableModel& rows, QObject* parent)
    : QAbstractTableModel(parent), rows_(rows) {
    connect(&rows_, &QAbstractItemModel::rowsAboutToBeInserted, this,
            &ModuleFilterModel::OnRowsAboutToBeInserted);
    connect(&rows_, &QAbstractItemModel::rowsInserted, this, &ModuleFilterModel::OnRowsInserted);
    connect(&rows_, &QAbstractItemModel::modelAboutToBeReset, this,
            &ModuleFilterModel::beginResetModel);
    // kept_ still holds positions from before the reset, so it is rebuilt from the new rows before
    // endResetModel lets the views read again.
    connect(&rows_, &QAbstractItemModel::modelReset, this, [this] {
        if (Filtering()) kept_ = KeptRows();
        endResetModel();
    });
    connect(&rows_, &QAbstractItemModel::layoutAboutToBeChanged, this,
            &ModuleFilterModel::OnLayoutAboutToBeChanged);
    connect(&rows_, &QAbstractItemModel::layoutChanged, this, &ModuleFilterModel::OnLayoutChanged);
    connect(&rows_, &QAbstractItemModel::dataChanged, this, &ModuleFilterModel::OnDataChanged);
    connect(&rows_, &QAbstractItemModel::headerDataChanged, this,
            &QAbstractItemModel::headerDataChanged);
}

bool ModuleFilterModel::Keeps(int tableRow) const {
    return RowContains(rows_.Table(), static_cast<std::size_t>(tableRow), text_, shownWords_);
}

std::vector<int> ModuleFilterModel::KeptRows() const {
    std::vector<int> kept;
    for (int row = 0; row < rows_.rowCount(); ++row) {
        if (Keeps(row)) kept.push_back(row);
    }
    return kept;
}

int ModuleFilterModel::TableRow(int row) const {
    // The range check also guards the subscript into kept_ below.
    if (row < 0 || row >= rowCount()) return -1;
    return Filtering() ? kept_[static_cast<std::size_t>(row)] : row;
}

int ModuleFilterModel::ShownRow(int tableRow) const {
    if (!Filtering()) return tableRow;
    const auto at = std::lower_bound(kept_.begin(), kept_.end(), tableRow);
    // With kept_ {1, 4, 6}, table row 4 is shown row 1; for 5 the search stops at 6, which
    // differs, so the answer is -1.
    return at != kept_.end() && *at == tableRow ? static_cast<int>(at - kept_.begin()) : -1;
}

void ModuleFilterModel::SetFilterText(const QString& text) {
    std::string next = text.toStdString();
    if (next == text_) return;
    // Through the explicit list while rows leave and join, a run at a time,
    // so the selection stays with the rows it was on.
    if (!filtering_) {
        // Starts with every position, {0, 1, 2} for three rows. These are the rows the view
        // already shows, so no signal is due.
        kept_.resize(static_cast<std::size_t>(rows_.rowCount()));
        for (std::size_t i = 0; i < kept_.size(); ++i) kept_[i] = static_cast<int>(i);
        filtering_ = true;
    }
    text_ = std::move(next);
    // None where the window shows the English: those are found already.
    shownWords_.clear();
    bool translated = false;
    for (const CatalogText& word : CellWords()) {
        shownWords_.push_back(Translated(word).toStdString());
        // One word that differs is enough to keep the whole list.
        translated = translated || shownWords_.back() != word.english;
    }
    if (!translated) shownWords_.clear();
    // Needs text_ and shownWords_ already set, since Keeps reads both; kept_ still holds the old
    // rows.
    const std::vector<int> now = KeptRows();
    // Removals from the end, so the runs before each stay where they are.
    for (auto end = kept_.end(); end != kept_.begin();) {
        auto last = end - 1;
        if (std::binary_search(now.begin(), now.end(), *last)) {
            end = last;
            continue;
        }
        // Widens the run to the left over rows that also go. From {0, 1, 2, 3, 4} to {1, 4}, shown
        // rows 2 to 3 leave first, then row 0.
        auto first = last;
        while (first != kept_.begin() && !std::binary_search(now.begin(), now.end(), *(first - 1)))
            --first;
        beginRemoveRows(QModelIndex(), static_cast<int>(first - kept_.begin()),
                        static_cast<int>(last - kept_.begin()));
        // The erase invalidates end, so the walk goes on from the iterator it returns.
        end = kept_.erase(first, last + 1);
        endRemoveRows();
    }
    // What is left is a part of now, in order: insert the rest a run at a time.
    for (std::size_t i = 0; i < now.size();) {
        if (i < kept_.size() && kept_[i] == now[i]) {
            ++i;
            continue;
        }
        // The run ends before the next row already kept. From {1, 4} to {0, 1, 2, 3, 4}, row 0
        // goes in alone, then 2 and 3 together at place 2.
        std::size_t runEnd = i;
        while (runEnd < now.size() && (i >= kept_.size() || now[runEnd] < kept_[i])) ++runEnd;
        beginInsertRows(QModelIndex(), static_cast<int>(i), static_cast<int>(runEnd - 1));
        kept_.insert(kept_.begin() + static_cast<std::ptrdiff_t>(i),
                     now.begin() + static_cast<std::ptrdiff_t>(i),
                     now.begin() + static_cast<std::ptrdiff_t>(runEnd));
        endInsertRows();
        i = runEnd;
    }
    // Empty text keeps every row, so kept_[i] equals i by now and dropping the list changes no row
    // number; no signal is needed.
    if (text_.empty()) {
        filtering_ = false;
        kept_.clear();
    }
}

// While filtering, nothing is announced yet: whether the new rows match can be told only once the
// table holds them.
void ModuleFilterModel::OnRowsAboutToBeInserted(const QModelIndex& parent, int first, int last) {
    if (!parent.isValid() && !Filtering()) beginInsertRows(QModelIndex(), first, last);
}

void ModuleFilterModel::OnRowsInserted(const QModelIndex& parent, int first, int last) {
    if (parent.isValid()) return;
    if (!Filtering()) {
        endInsertRows();
        return;
    }
    // Moves the kept positions behind the insertion first, so the searches below compare current
    // positions. With kept_ {1, 4} and rows 2 to 3 inserted, it becomes {1, 6}; then 2 and 3 are
    // tested.
    const int count = last - first + 1;
    for (int& row : kept_) {
        if (row >= first) row += count;
    }
    for (int row = first; row <= last; ++row) {
        if (!Keeps(row)) continue;
        const auto at = std::lower_bound(kept_.begin(), kept_.end(), row);
        const int shown = static_cast<int>(at - kept_.begin());
        beginInsertRows(QModelIndex(), shown, shown);
        kept_.insert(at, row);
        endInsertRows();
    }
}

void ModuleFilterModel::OnLayoutAboutToBeChanged() {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Read after the signal, because a view may create persistent indexes while answering it.
    layoutBefore_ = persistentIndexList();
    layoutSources_.clear();
    for (const QModelIndex& index : layoutBefore_) {
        // The table's persistent indexes follow their rows through the re-sort, which plain row
        // numbers would not. Entry i belongs to layoutBefore_[i].
        layoutSources_.append(
            QPersistentModelIndex(rows_.index(TableRow(index.row()), index.column())));
    }
}

void ModuleFilterModel::OnLayoutChanged() {
    // Must come before the ShownRow calls, which search the new positions. If kept_ {1, 4} becomes
    // {0, 3} and table row 4 moved to 0, its index goes from shown row 1 to 0.
    if (Filtering()) kept_ = KeptRows();
    QModelIndexList after;
    after.reserve(layoutBefore_.size());
    for (qsizetype i = 0; i < layoutBefore_.size(); ++i) {
        const QPersistentModelIndex& source = layoutSources_[i];
        const int shown = source.isValid() ? ShownRow(source.row()) : -1;
        // A row no longer shown gets an invalid index, so both lists stay equally long and in
        // step.
        after.append(shown < 0 ? QModelIndex() : index(shown, layoutBefore_[i].column()));
    }
    changePersistentIndexList(layoutBefore_, after);
    layoutBefore_.clear();
    layoutSources_.clear();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Compares whether the row is shown with whether it should be; where the two agree, nothing
// changes. Call it only while filtering, as it edits kept_.
void ModuleFilterModel::Refilter(int tableRow) {
    const int shown = ShownRow(tableRow);
    const bool keeps = Keeps(tableRow);
    if (shown >= 0 && !keeps) {
        beginRemoveRows(QModelIndex(), shown, shown);
        kept_.erase(kept_.begin() + shown);
        endRemoveRows();
    } else if (shown < 0 && keeps) {
        const auto at = std::lower_bound(kept_.begin(), kept_.end(), tableRow);
        const int place = static_cast<int>(at - kept_.begin());
        beginInsertRows(QModelIndex(), place, place);
        kept_.insert(at, tableRow);
        endInsertRows();
    }
}

void ModuleFilterModel::OnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                      const QList<int>& roles) {
    // A row whose texts changed (the live view updates rows in place) may join or leave.
    if (Filtering() && (roles.isEmpty() || roles.contains(Qt::DisplayRole))) {
        // Rows that join or leave don't shift table positions, so the loop's bounds stay right. It
        // runs before the mapping below, so a row that just joined is included.
        for (int row = topLeft.row(); row <= bottomRight.row(); ++row) Refilter(row);
    }
    int first = topLeft.row();
    int last = bottomRight.row();
    if (Filtering()) {
        // Narrows the table range to the shown rows inside it. With kept_ {1, 4, 6}, a change to
        // rows 2 to 5 gives shown row 1 alone; a change to 2 to 3 gives first 1 and last 0, so
        // nothing is sent.
        first =
            static_cast<int>(std::lower_bound(kept_.begin(), kept_.end(), first) - kept_.begin());
        last =
            static_cast<int>(std::upper_bound(kept_.begin(), kept_.end(), last) - kept_.begin()) -
            1;
        if (first > last) return;
    }
    emit dataChanged(index(first, topLeft.column()), index(last, bottomRight.column()), roles);
}

int ModuleFilterModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a row has no children.
    if (parent.isValid()) return 0;
    return Filtering() ? static_cast<int>(kept_.size()) : rows_.rowCount();
}

int ModuleFilterModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_.columnCount();
}

QVariant ModuleFilterModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // Only the row is translated; columns are numbered as in the table.
    return rows_.data(rows_.index(TableRow(index.row()), index.column()), role);
}

QVariant ModuleFilterModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return rows_.headerData(section, orientation, role);
}

}  // namespace fl
