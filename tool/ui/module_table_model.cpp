#include "ui/module_table_model.h"

#include <utility>

namespace fl {

ModuleTableModel::ModuleTableModel(TextComparer compareText, QObject* parent)
    : QAbstractTableModel(parent), table_(std::move(compareText)) {}

bool ModuleTableModel::AddColumns(std::string_view spec) {
    beginResetModel();
    const bool added = table_.AddColumns(spec);
    endResetModel();
    return added;
}

bool ModuleTableModel::AddModuleAnswer(const ScanResponse& record) {
    std::optional<ModuleTable::NewRow> row = table_.PrepareRow(record);
    if (!row) return false;
    const int position = static_cast<int>(row->position);
    beginInsertRows(QModelIndex(), position, position);
    table_.InsertRow(record, std::move(*row));
    endInsertRows();
    return true;
}

void ModuleTableModel::ClearModuleTable() {
    beginResetModel();
    table_.ClearModuleTable();
    endResetModel();
}

void ModuleTableModel::SortByColumn(bool ascending, int column) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const std::vector<std::size_t> newPositionOf = table_.SortByColumn(ascending, column);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
        after.append(
            this->index(static_cast<int>(newPositionOf[static_cast<std::size_t>(index.row())]),
                        index.column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ModuleTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_.RowCount());
}

int ModuleTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : table_.ColumnCount();
}

QVariant ModuleTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    const std::string_view text =
        table_.RowText(static_cast<std::size_t>(index.row()), index.column());
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QVariant ModuleTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= table_.ColumnCount()) return {};
    if (role == Qt::DisplayRole) {
        return QString::fromStdString(table_.Columns()[static_cast<std::size_t>(section)].heading);
    }
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

}  // namespace fl
