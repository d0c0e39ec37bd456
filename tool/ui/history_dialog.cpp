/*
 * Shows journal entries as rows of a list and narrows them by part of a MAC. The constructor takes
 * the entries over, builds the controls and fills the list; from then on each change of the filter
 * text empties the list and builds its rows anew from the stored entries, which stay as they came.
 * RowCount and RowText read the list itself, so they see only the rows the filter let through.
 */
#include "ui/history_dialog.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

#include "core/answer_contradiction.h"
#include "core/module_cells.h"
#include "core/strings.h"
#include "core/window_text.h"
#include "ui/program_icon.h"
#include "ui/translated.h"

namespace fl {
namespace {

// The journal keeps UTC; people read their own clock. A time that can't be
// read is shown as the journal holds it.
QString LocalTimeText(const std::string& journalTime) {
    // ISODate reads a trailing Z as UTC, which toLocalTime needs for its shift: 10:00Z shows as
    // 12:00 on a clock two hours ahead.
    const QDateTime utc = QDateTime::fromString(QString::fromStdString(journalTime), Qt::ISODate);
    if (!utc.isValid()) return QString::fromStdString(WindowSafe(journalTime));
    return LocaleDateTime(utc.toLocalTime());
}

// The outcome as the journal holds it, translated where it is one of the
// catalog's; a text that came from the file otherwise, made safe to draw.
QString OutcomeText(const JournalEntry& entry) {
    const Message outcome = OutcomeMessage(WindowSafe(entry.outcome));
    if (entry.contradicts.empty()) return Translated(outcome);
    // An entry that contradicts an earlier outcome shows both, its own first and the contradicted
    // one second.
    return Translated(Message(text::kOutcomeAfter)
                          .Sentence(outcome)
                          .Sentence(OutcomeMessage(WindowSafe(entry.contradicts))));
}

}  // namespace

CHistoryDialog::CHistoryDialog(QWidget* parent, std::vector<JournalEntry> entries,
                               const QString& macFilter, HostNameLookup currentHostName)
    : QDialog(parent),
      entries_(std::move(entries)),
      currentHostName_(std::move(currentHostName)),
      filterField_(new QLineEdit(this)),
      list_(new QTreeWidget(this)) {
    setWindowTitle(Translated(text::kHistoryTitle));
    setWindowIcon(ProgramIcon());
    filterField_->setObjectName("historyFilter");
    list_->setObjectName("historyList");
    list_->setRootIsDecorated(false);
    // The count, the headings and the texts of each row must keep the order of the kColumn
    // constants, since RowText is asked by those numbers.
    list_->setColumnCount(5);
    list_->setHeaderLabels(
        {Translated(text::kHistoryTimeHeading), Translated(text::kHistoryMacHeading),
         Translated(text::kHistoryHostNameHeading), Translated(text::kHistoryOutcomeHeading),
         Translated(text::kHistoryChangesHeading)});
    list_->setAccessibleName(Translated(text::kHistoryListAccessibleName));
    // Time, MAC, host name and outcome whole; the changes take the rest, scrolled sideways if need
    // be.
    list_->header()->setStretchLastSection(true);
    for (int column = 0; column < 4; ++column) {
        list_->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    auto* close = new QPushButton(Translated(text::kCloseButton), this);
    close->setObjectName("closeButton");

    auto* filterRow = new QHBoxLayout;
    auto* filterLabel = new QLabel(KeyedLabel(text::kHistoryFilterLabel, 'M'), this);
    filterLabel->setBuddy(filterField_);
    filterField_->setAccessibleName(LabelName(text::kHistoryFilterLabel));
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(filterField_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    resize(760, 360);

    connect(filterField_, &QLineEdit::textChanged, this, &CHistoryDialog::OnFilterChanged);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    filterField_->setText(macFilter);
    // Needed for an empty macFilter: setText then changes nothing and sends no textChanged, so the
    // list would stay empty. With a filter given this is a second fill, harmless because each fill
    // clears the list first.
    OnFilterChanged();
}

void CHistoryDialog::OnFilterChanged() {
    // Any part of the MAC, in either case and with ":" or "-".
    QString wanted = filterField_->text().trimmed().toUpper();
    // The search below is case sensitive and literal, so the typed text must take the form of the
    // shown MAC: " 1a:2b " becomes "1A-2B" and finds 02-1A-2B-3C-4D-05.
    wanted.replace(QLatin1Char(':'), QLatin1Char('-'));
    list_->clear();
    // The entries are stored oldest first, so walking them backwards puts the newest on top.
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
        const QString mac = QString::fromStdString(FormatMac(entry->mac));
        if (!wanted.isEmpty() && !mac.contains(wanted)) continue;
        list_->addTopLevelItem(new QTreeWidgetItem(
            {LocalTimeText(entry->time), mac, HostNameFor(*entry), OutcomeText(*entry),
             QString::fromStdString(WindowSafe(Translated(ChangeMessage(*entry)).toStdString()))}));
    }
}

QString CHistoryDialog::HostNameFor(const JournalEntry& entry) const {
    // An empty stored name counts as none, so the search goes on to the next source.
    for (const std::optional<std::string>& name : {entry.before.hostname, entry.sent.hostname}) {
        if (name && !name->empty()) return QString::fromStdString(WindowSafe(*name));
    }
    // Calling an empty std::function throws, and the lookup is optional, so it is tested first. It
    // runs again at each refill.
    const std::optional<std::string> current =
        currentHostName_ ? currentHostName_(entry.mac) : std::nullopt;
    return current ? QString::fromStdString(*current) : QString();
}

int CHistoryDialog::RowCount() const { return list_->topLevelItemCount(); }

QString CHistoryDialog::RowText(int row, int column) const {
    // topLevelItem gives null for a row out of range, which reads as an empty text.
    const QTreeWidgetItem* item = list_->topLevelItem(row);
    return item == nullptr ? QString() : item->text(column);
}

}  // namespace fl
