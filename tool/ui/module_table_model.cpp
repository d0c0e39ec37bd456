#include "ui/module_table_model.h"

#include <QApplication>
#include <QDateTime>
#include <QPalette>
#include <ctime>
#include <optional>
#include <utility>

#include "core/cell_words.h"
#include "core/module_cells.h"
#include "core/strings.h"
#include "core/window_text.h"
#include "ui/row_marks.h"
#include "ui/translated.h"

namespace fl {
namespace {

void AddFindings(const std::vector<Finding>& findings, bool problems, QStringList& lines) {
    for (const Finding& finding : findings) {
        if (finding.IsProblem() == problems) lines << Translated(finding.text);
    }
}

}  // namespace

ModuleTableModel::ModuleTableModel(TextComparer compareText, QObject* parent)
    : QAbstractTableModel(parent),
      table_(std::move(compareText)),
      problemIcon_(ProblemMarkIcon(QApplication::palette())),
      staleColour_(StaleTextColour(QApplication::palette())) {}

void ModuleTableModel::SetFindingContext(FindingContext context) {
    context_ = std::move(context);
    FindingsChanged();
}

// Worked out anew on each call from the record, the rows sharing its address and the current
// context. A row outside the table has no findings.
std::vector<Finding> ModuleTableModel::RowFindings(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= table_.RowCount()) return {};
    const auto position = static_cast<std::size_t>(row);
    return ModuleFindings(table_.RecordAt(position), table_.SameAddressAs(position), context_);
}

void ModuleTableModel::FindingsChanged() {
    if (table_.RowCount() == 0) return;
    emit dataChanged(index(0, findingsColumn_), index(rowCount() - 1, findingsColumn_),
                     {Qt::DecorationRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
}

void ModuleTableModel::SetFindingsColumn(int column) {
    if (column == findingsColumn_) return;
    const int before = findingsColumn_;
    findingsColumn_ = column;
    if (table_.RowCount() == 0) return;
    for (const int changed : {before, column}) {
        emit dataChanged(index(0, changed), index(rowCount() - 1, changed),
                         {Qt::DecorationRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
    }
}

// A reset makes views read the columns afresh, but also drops their selection and persistent
// indexes. It is sent even when the table refuses the spec, since the result is known only after
// the reset has begun.
bool ModuleTableModel::AddColumns(std::string_view spec) {
    beginResetModel();
    const bool added = table_.AddColumns(spec);
    endResetModel();
    return added;
}

bool ModuleTableModel::AddModuleAnswer(const ScanResponse& record) {
    std::optional<ModuleTable::NewRow> row = table_.PrepareRow(record);
    if (!row) {
        // Only listed modules are counted: a flood of made-up MACs must not grow the rounds.
        if (!liveView_ || table_.Find(record.mac) == nullptr) return false;
        const std::time_t now = std::time(nullptr);
        const bool back = rounds_.Heard(record.mac, now);
        const bool seenChanged = table_.MarkHeard(record.mac, now).has_value();
        const std::optional<std::uint32_t> oldAddress = AddressOf(record.mac);
        std::optional<std::size_t> position = table_.UpdateRow(record);
        if (position && oldAddress != AddressOf(record.mac)) {
            // Its old and new address groups both see a change.
            FindingsChanged();
        }
        if (!position && (back || seenChanged)) position = table_.PositionOf(record.mac);
        if (position) RowChanged(*position);
        return false;
    }
    if (liveView_) rounds_.Heard(record.mac, std::time(nullptr));
    const int position = static_cast<int>(row->position);
    beginInsertRows(QModelIndex(), position, position);
    table_.InsertRow(record, std::move(*row));
    endInsertRows();
    // The modules already listed with this address now have a duplicate too.
    // Past the few that their texts name, only the count in a tooltip changes,
    // read when it is shown: a flood of one address must not redraw every row
    // per answer.
    const std::size_t others = table_.SameAddressAs(static_cast<std::size_t>(position)).count;
    if (others != 0 && others <= kNamedSameAddress) FindingsChanged();
    return true;
}

std::size_t ModuleTableModel::AddModuleAnswers(const std::vector<ScanResponse>& records) {
    // The live view updates listed rows as their answers come: one by one.
    if (liveView_) {
        std::size_t added = 0;
        for (const ScanResponse& record : records) {
            if (AddModuleAnswer(record)) ++added;
        }
        return added;
    }
    // The rows are held back until the view is told how many come; every
    // answer is offered, so one that finds the table full marks the list as cut.
    const std::size_t first = table_.RowCount();
    bool sharesAddress = false;
    for (const ScanResponse& record : records) {
        if (!table_.HoldRow(record) || record.ip_valid == 0) continue;
        const std::size_t others = table_.ListedWithAddress(record.ip);
        sharesAddress = sharesAddress || (others > 1 && others - 1 <= kNamedSameAddress);
    }
    const std::size_t count = table_.HeldRowCount();
    if (count == 0) return 0;
    beginInsertRows(QModelIndex(), static_cast<int>(first), static_cast<int>(first + count - 1));
    table_.ShowHeldRows();
    endInsertRows();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    MoveRows(table_.PlaceAppendedRows(first));
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    // As for one answer: the modules already listed with a new row's address
    // now have a duplicate too.
    if (sharesAddress) FindingsChanged();
    return count;
}

// The rounds are emptied along with the rows, so a module listed again later does not bring back
// its old heard time.
void ModuleTableModel::ClearModuleTable() {
    beginResetModel();
    table_.ClearModuleTable();
    rounds_.Clear();
    endResetModel();
}

void ModuleTableModel::SetLiveView(bool on) {
    if (on == liveView_) return;
    liveView_ = on;
    if (on) {
        // The rows listed so far count as heard now.
        const std::time_t now = std::time(nullptr);
        for (const ScanResponse& record : table_.Records()) rounds_.Heard(record.mac, now);
        return;
    }
    rounds_.Clear();
    if (table_.RowCount() != 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::ForegroundRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
    }
}

// Rounds know modules by MAC and not by position, as sorting and insertion move rows. Each MAC is
// looked up now, and one without a row is skipped.
void ModuleTableModel::EndLiveRound() {
    if (!liveView_) return;
    for (const MacAddress& mac : rounds_.EndRound()) {
        if (const std::optional<std::size_t> position = table_.PositionOf(mac))
            RowChanged(*position);
    }
}

bool ModuleTableModel::RowStale(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= table_.RowCount()) return false;
    return rounds_.IsStale(table_.RecordAt(static_cast<std::size_t>(row)).mac);
}

QString ModuleTableModel::StaleText(int row) const {
    if (!RowStale(row)) return {};
    const std::optional<std::time_t> seen =
        rounds_.LastSeen(table_.RecordAt(static_cast<std::size_t>(row)).mac);
    if (!seen) return {};
    const QTime time = QDateTime::fromSecsSinceEpoch(*seen).time();
    return Translated(Message(text::kNotSeenSince).Verbatim(LocaleTime(time).toStdString()));
}

void ModuleTableModel::RowChanged(std::size_t position) {
    const int row = static_cast<int>(position);
    // No roles are named, which tells views that all of them may have changed, including the grey
    // and the findings.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// No row and no valid address give the same empty result. Comparing two results thus notices an
// address gained or lost as well as one that changed.
std::optional<std::uint32_t> ModuleTableModel::AddressOf(const MacAddress& mac) const {
    const ScanResponse* record = table_.Find(mac);
    if (record == nullptr || record->ip_valid == 0) return std::nullopt;
    return record->ip;
}

void ModuleTableModel::SortByColumn(bool ascending, int column) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    MoveRows(table_.SortByColumn(ascending, column));
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ModuleTableModel::MoveRows(const std::vector<std::size_t>& newPositionOf) {
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
        after.append(
            this->index(static_cast<int>(newPositionOf[static_cast<std::size_t>(index.row())]),
                        index.column()));
    }
    changePersistentIndexList(before, after);
}

int ModuleTableModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows, so a valid parent, which is a cell, has
    // none.
    return parent.isValid() ? 0 : static_cast<int>(table_.RowCount());
}

int ModuleTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : table_.ColumnCount();
}

QVariant ModuleTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) {
        const auto row = static_cast<std::size_t>(index.row());
        if (const std::optional<std::size_t> word = CellWordAt(table_, row, index.column())) {
            return Translated(CellWords()[*word]);
        }
        // Drawn with hidden characters marked: no cell may read as another's text.
        return QString::fromStdString(WindowSafe(table_.RowText(row, index.column())));
    }
    if (role == Qt::ForegroundRole) {
        if (!RowStale(index.row())) return {};
        return staleColour_;
    }
    if (role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole) {
        const QString text = CellDescription(index);
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    if (role == Qt::DecorationRole && index.column() == findingsColumn_) {
        return AnyProblem(RowFindings(index.row())) ? QVariant(problemIcon_) : QVariant();
    }
    return {};
}

QString ModuleTableModel::CellDescription(const QModelIndex& index) const {
    // The problems first, as they are why the row is marked; then whether the
    // module still answers; then what is right.
    QStringList lines;
    const std::vector<Finding> findings =
        index.column() == findingsColumn_ ? RowFindings(index.row()) : std::vector<Finding>{};
    AddFindings(findings, true, lines);
    const QString stale = StaleText(index.row());
    if (!stale.isEmpty()) lines << stale;
    AddFindings(findings, false, lines);
    return lines.join(QLatin1Char('\n'));
}

QVariant ModuleTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= table_.ColumnCount()) return {};
    if (role == Qt::DisplayRole) {
        const std::string& heading = table_.Columns()[static_cast<std::size_t>(section)].heading;
        return Translated(CatalogText{text::kHeadingIp.context, heading.c_str()});
    }
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

}  // namespace fl
