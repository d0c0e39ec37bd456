#include "ui/module_list_ctrl.h"

#include <QAction>
#include <QItemSelectionModel>
#include <algorithm>
#include <utility>

#include "core/strings.h"
#include "settings/settings_path.h"
#include "ui/layout_scale.h"
#include "ui/module_filter_model.h"
#include "ui/module_row_delegate.h"
#include "ui/module_table_model.h"
#include "ui/sort_header_ctrl.h"
#include "ui/text_collation.h"
#include "ui/translated.h"

namespace fl {
namespace {

// The tool shows a reply whenever it comes; the journal waits this long for it.
constexpr std::chrono::milliseconds kDefaultAnswerWait{10000};

}  // namespace

CModuleListCtrl::CModuleListCtrl(QWidget* parent) : CModuleListCtrl(UserTextComparer(), parent) {}

CModuleListCtrl::CModuleListCtrl(TextComparer compareText, QWidget* parent)
    : QTreeView(parent),
      model_(new ModuleTableModel(std::move(compareText), this)),
      filter_(new ModuleFilterModel(*model_, this)),
      header_(new CSortHeaderCtrl(this)),
      contradiction_(kDefaultAnswerWait) {
    setHeader(header_);
    setModel(filter_);
    changeTimer_.setSingleShot(true);
    // Never early: the window tells a request cut short by the next from one that had its wait.
    changeTimer_.setTimerType(Qt::PreciseTimer);
    changeTimer_.setInterval(kDefaultAnswerWait);
    connect(&changeTimer_, &QTimer::timeout, this, [this] { FinishChange(kOutcomeNoAnswer); });
    // A report list: flat rows, one selected at most (until the window allows
    // several), selected as a whole.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);  // the rows are ordered by the table itself
    setAccessibleName(Translated(text::kModuleTableAccessibleName));
    setAccessibleDescription(Translated(text::kModuleTableAccessibleDescription));
    setItemDelegate(new ModuleRowDelegate(this));
    header_->setSectionsClickable(true);
    header_->setStretchLastSection(false);
    header_->setSectionsMovable(true);
    connect(header_, &QHeaderView::sectionClicked, this, &CModuleListCtrl::OnColumnClick);
    header_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header_, &QWidget::customContextMenuRequested, this, &CModuleListCtrl::ShowColumnMenu);
    connect(header_, &QHeaderView::sectionResized, this,
            [this](int column, int, int newSize) { OnSectionResized(column, newSize); });
    connect(header_, &QHeaderView::sectionMoved, this, [this] {
        if (layingOutColumns_) return;
        PlaceFindings();
        emit ColumnLayoutChanged();
    });
    connect(filter_, &QAbstractItemModel::rowsInserted, this, &CModuleListCtrl::ShownRowsChanged);
    connect(filter_, &QAbstractItemModel::rowsRemoved, this, &CModuleListCtrl::ShownRowsChanged);
    connect(filter_, &QAbstractItemModel::modelReset, this, &CModuleListCtrl::ShownRowsChanged);
    connect(filter_, &QAbstractItemModel::layoutChanged, this, &CModuleListCtrl::ShownRowsChanged);
    // A new row the filter hides changes the total alone.
    connect(model_, &QAbstractItemModel::rowsInserted, this, &CModuleListCtrl::ShownRowsChanged);
    auto* exportList = new QAction(this);
    exportList->setShortcut(QKeySequence(kExportListKey));
    exportList->setShortcutContext(Qt::WindowShortcut);
    connect(exportList, &QAction::triggered, this, &CModuleListCtrl::ExportList);
    addAction(exportList);
}

bool CModuleListCtrl::AddColumns(std::string_view spec) {
    layingOutColumns_ = true;
    const bool added = model_->AddColumns(spec);
    const std::vector<TableColumn>& columns = model_->Table().Columns();
    const LayoutScale scale = LayoutScaleFor(font());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        header_->resizeSection(static_cast<int>(i), ScaledX(std::max(columns[i].width, 0), scale));
    }
    layingOutColumns_ = false;
    return added;
}

bool CModuleListCtrl::AddModuleAnswer(const ScanResponse& record) {
    // Before the duplicate check: a second answer of a listed MAC counts too.
    if (record.mac_valid == 1 && record.seed_valid == 1) provedWithSeed_.Insert(record.mac);
    if (!model_->AddModuleAnswer(record)) return false;
    // The row already stands at its sorted place; the heading shows the order it follows.
    const SortState sort = model_->Table().CurrentSort();
    header_->SetSortMark(sort.ascending, sort.column);
    return true;
}

void CModuleListCtrl::AddModuleAnswers(const std::vector<ScanResponse>& records) {
    for (const ScanResponse& record : records) {
        if (record.mac_valid == 1 && record.seed_valid == 1) provedWithSeed_.Insert(record.mac);
    }
    if (model_->AddModuleAnswers(records) == 0) return;
    const SortState sort = model_->Table().CurrentSort();
    header_->SetSortMark(sort.ascending, sort.column);
}

// The members still exist in the destructor's body, so an open request can be written to the
// journal here.
CModuleListCtrl::~CModuleListCtrl() { FinishChange(kOutcomeNoAnswer); }

void CModuleListCtrl::BeginChange(JournalEntry entry) {
    // The one before gets no answer any more: the tool waits for one reply at a time.
    FinishChange(kOutcomeNoAnswer);
    pendingChange_ = std::move(entry);
    changeTimer_.start();
    emit ChangeBegun(*pendingChange_);
}

std::optional<Message> CModuleListCtrl::RecordChangeOutcome(const MacAddress& mac, int eventKind) {
    const char* outcome = AnswerOutcomeText(eventKind);
    if (outcome == nullptr) return std::nullopt;
    const AnswerContradiction::Clock::time_point now = AnswerContradiction::Clock::now();
    if (pendingChange_ && SameMac(pendingChange_->mac, mac)) {
        answeredChange_ = pendingChange_;
        answeredChange_->outcome = outcome;
        answeredKind_ = eventKind;
        contradiction_.Ended(mac, eventKind, now);
        FinishChange(outcome);
        return std::nullopt;
    }
    if (!answeredChange_ || !contradiction_.Contradicts(mac, eventKind, now)) return std::nullopt;
    Journal(ContradictionEntry(*answeredChange_, outcome));
    return ContradictionNotice(mac, answeredKind_, eventKind);
}

void CModuleListCtrl::FinishChange(const char* outcome) {
    if (!pendingChange_) return;
    changeTimer_.stop();
    JournalEntry entry = std::move(*pendingChange_);
    pendingChange_.reset();
    entry.outcome = outcome;
    Journal(entry);
    emit ChangeFinished(entry.mac, QString::fromUtf8(outcome));
}

void CModuleListCtrl::Journal(const JournalEntry& entry) {
    std::string error;
    if (!AppendJournalEntry(ChangeJournalPath(), entry, error)) {
        // Reported, and nothing else: the change was made all the same.
        ShowMessage(answerMessage_, window(), Translated(text::kCaptionWarning),
                    Translated(text::kJournalNotWritten) + QLatin1Char('\n') +
                        QString::fromStdString(error),
                    MessageIcon::Exclamation);
    }
}

bool CModuleListCtrl::ProvedWithSeed(const MacAddress& mac) const {
    return provedWithSeed_.Contains(mac);
}

// The MACs in provedWithSeed_ and an entry waiting for the journal stay.
void CModuleListCtrl::ClearModuleTable() { model_->ClearModuleTable(); }

void CModuleListCtrl::OnColumnClick(int column) {
    // The next order is worked out from the table's sort state; the heading's mark merely shows
    // it.
    const SortState next = model_->Table().CurrentSort().AfterColumnClick(column);
    SortByColumn(next.ascending, next.column);
}

void CModuleListCtrl::SortByColumn(bool ascending, int column) {
    header_->SetSortMark(ascending, column);
    model_->SortByColumn(ascending, column);
}

const MacAddress& CModuleListCtrl::PendingMac() const { return model_->Table().PendingMac(); }

bool CModuleListCtrl::RequestPending() const { return model_->Table().RequestPending(); }

void CModuleListCtrl::SetPendingRequest(const MacAddress& mac) { model_->SetPendingRequest(mac); }

// Ends the table's pending request alone; the journal entry in pendingChange_ and its timer run
// on.
void CModuleListCtrl::EndPendingRequest() { model_->EndPendingRequest(); }

bool CModuleListCtrl::AnswersPendingRequest(const MacAddress& mac) const {
    return model_->Table().AnswersPendingRequest(mac);
}

bool CModuleListCtrl::TakeListCutNotice() { return model_->TakeListCutNotice(); }

const std::vector<ScanResponse>& CModuleListCtrl::Records() const {
    return model_->Table().Records();
}

// The row must be a shown one: TableRow() gives -1 for others, which the cast would turn into the
// largest size_t. RowText() checks for that, this relies on its caller.
const ScanResponse& CModuleListCtrl::RecordAt(int row) const {
    return model_->Table().RecordAt(static_cast<std::size_t>(TableRow(row)));
}

int CModuleListCtrl::RowCount() const { return filter_->rowCount(); }

int CModuleListCtrl::TotalRowCount() const { return model_->rowCount(); }

std::string CModuleListCtrl::RowText(int row, int column) const {
    const int tableRow = TableRow(row);
    if (tableRow < 0) return {};
    return std::string(model_->Table().RowText(static_cast<std::size_t>(tableRow), column));
}

int CModuleListCtrl::TableRow(int row) const { return filter_->TableRow(row); }

int CModuleListCtrl::SelectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty()) return -1;
    // selectedRows() promises no order, so the smallest row is looked for: rows 5 and 2 selected
    // give 2.
    int first = rows.front().row();
    for (const QModelIndex& index : rows) first = std::min(first, index.row());
    return first;
}

// Searches the shown rows, so a listed module that the filter hides gives -1 too. The text must
// match the cell's exactly.
int CModuleListCtrl::RowShowingMac(const std::string& macText) const {
    for (int row = 0; row < RowCount(); ++row) {
        if (RowText(row, kColumnMac) == macText) return row;
    }
    return -1;
}

std::vector<int> CModuleListCtrl::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CModuleListCtrl::SetSeveralSelectable(bool several) {
    setSelectionMode(several ? QAbstractItemView::ExtendedSelection
                             : QAbstractItemView::SingleSelection);
}

// The selection mode itself is the state; no flag stands beside it that could differ.
bool CModuleListCtrl::SeveralSelectable() const {
    return selectionMode() == QAbstractItemView::ExtendedSelection;
}

const ModuleTable& CModuleListCtrl::Table() const { return model_->Table(); }

void CModuleListCtrl::SetLiveView(bool on) { model_->SetLiveView(on); }

void CModuleListCtrl::EndLiveRound() { model_->EndLiveRound(); }

void CModuleListCtrl::SetFindingContext(FindingContext context) {
    model_->SetFindingContext(std::move(context));
}

// Rows the filter hides are removed from the shown model, so they also leave the selection;
// selected rows that stay shown remain selected.
void CModuleListCtrl::SetFilterText(const QString& text) { filter_->SetFilterText(text); }

}  // namespace fl
