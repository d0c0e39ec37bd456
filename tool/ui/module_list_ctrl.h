// The main window's module table: one row per module, sortable by a click on
// a column heading, with the full scan answer kept behind every row.
#pragma once

#include <QTimer>
#include <QTreeView>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/answer_contradiction.h"
#include "core/change_checks.h"
#include "core/column_layout.h"
#include "core/mac_set.h"
#include "core/module_findings.h"
#include "core/module_table.h"
#include "core/row_order.h"
#include "platform/library_binding.h"
#include "settings/change_journal.h"
#include "ui/message_box.h"

class QMenu;

namespace fl {

// Export list... anywhere in the window.
inline constexpr QKeyCombination kExportListKey = Qt::CTRL | Qt::Key_S;

class CSortHeaderCtrl;
class ModuleFilterModel;
class ModuleTableModel;

class CModuleListCtrl : public QTreeView {
    Q_OBJECT
  public:
    // Orders texts by the user's collation.
    explicit CModuleListCtrl(QWidget* parent = nullptr);
    // Orders texts by compareText.
    CModuleListCtrl(TextComparer compareText, QWidget* parent);
    // A request still waiting for its answer is journalled as "no answer".
    ~CModuleListCtrl() override;

    // Columns from "heading,width;...", left-aligned, the widths grown with a
    // font larger than the design font (layout_scale.h). True when all were added.
    bool AddColumns(std::string_view spec);
    // Adds a row for an answer at its sorted place unless its module is listed
    // already or its MAC could not be read. True when a row was added.
    bool AddModuleAnswer(const ScanResponse& record);
    // As AddModuleAnswer for each of records in turn, the view told once.
    void AddModuleAnswers(const std::vector<ScanResponse>& records);
    // Empties rows and records and ends the pending request; the sort state stays.
    void ClearModuleTable();

    // The click on a column heading: the same column turns the direction
    // round, another one sorts ascending.
    void OnColumnClick(int column);
    void SortByColumn(bool ascending, int column);

    // The last configure request (see ModuleTable): its module, and
    // whether its answer is still awaited.
    [[nodiscard]] const MacAddress& PendingMac() const;
    [[nodiscard]] bool RequestPending() const;
    void SetPendingRequest(const MacAddress& mac);
    void EndPendingRequest();
    // True when a configure answer from mac is the one awaited.
    [[nodiscard]] bool AnswersPendingRequest(const MacAddress& mac) const;
    // True once for each filling of the table that was cut.
    bool TakeListCutNotice();

    // Every listed answer, in the order of arrival.
    [[nodiscard]] const std::vector<ScanResponse>& Records() const;
    // The answer behind the row at a display position (0 <= row < RowCount()).
    [[nodiscard]] const ScanResponse& RecordAt(int row) const;

    // The rows shown: those the filter keeps. Display positions count these.
    [[nodiscard]] int RowCount() const;
    // Every listed row, kept by the filter or not.
    [[nodiscard]] int TotalRowCount() const;
    // A cell's text; empty outside the table.
    [[nodiscard]] std::string RowText(int row, int column) const;
    // The shown row whose MAC cell holds macText, -1 when none does.
    [[nodiscard]] int RowShowingMac(const std::string& macText) const;
    // The first selected row from the top, -1 when none is selected.
    [[nodiscard]] int SelectedRow() const;
    // Every selected row, from the top.
    [[nodiscard]] std::vector<int> SelectedRows() const;
    // Whether several rows can be selected at once (the window's normal
    // mode); a module picker keeps one.
    void SetSeveralSelectable(bool several);
    [[nodiscard]] bool SeveralSelectable() const;

    [[nodiscard]] const ModuleTable& Table() const;

    // What the rows' findings are worked out against; the IP cell shows them.
    void SetFindingContext(FindingContext context);

    // The live view (module_table_model.h): on, answers of listed modules
    // update their rows and modules that stop answering are greyed.
    void SetLiveView(bool on);
    // A scan round ended: the next scan goes out now.
    void EndLiveRound();

    // Shows only the rows with a cell that holds text, letters in any case;
    // empty shows all. Rows that arrive later are filtered as they come.
    void SetFilterText(const QString& text);
    [[nodiscard]] CSortHeaderCtrl* SortHeader() const { return header_; }

    // The columns shown, their order and the widths the user gave
    // (module_list_columns.cpp). The header's context menu shows and hides
    // columns; headings can be dragged to reorder them.
    void ApplyColumnLayout(const ColumnLayout& layout);
    [[nodiscard]] ColumnLayout CurrentColumnLayout() const;
    // Shows or hides a column; the last shown one stays.
    void SetColumnShown(int column, bool shown);
    // The header's context menu: every column, ticked when shown, owned by parent.
    [[nodiscard]] QMenu* MakeColumnMenu(QWidget* parent);

    // What the module actions send through, and what answers the messages of
    // their dialogs; until a library is set, the actions send nothing.
    void SetLibrary(const LibraryBinding& library) { library_ = &library; }
    void SetMessageAnswerer(MessageAnswerer answerer) { answerMessage_ = std::move(answerer); }
    // What the checks before sending look for other hosts with; empty: ProbeAddress.
    void SetAddressProbe(AddressProbe probe) { probeAddress_ = std::move(probe); }

    // Whether an answer from mac carried a seed since the window opened, the
    // answers the table did not list (a second one of a MAC) and those of
    // earlier scans included.
    [[nodiscard]] bool ProvedWithSeed(const MacAddress& mac) const;

    // The module's answer to a configure request (reconfigured, invalid
    // password, invalid configuration): the request sent last to mac stands
    // in the change journal with it. Other MACs are ignored, but for an
    // answer of the module whose request ended last that says otherwise
    // within the answer wait after it: an entry is added for it to the
    // journal, and the notice for people about it returned.
    std::optional<Message> RecordChangeOutcome(const MacAddress& mac, int eventKind);
    // How long a request waits for its answer before it is journalled as
    // "no answer"; also when the window closes first. An answer that
    // contradicts the outcome counts as long after it.
    void SetAnswerWait(std::chrono::milliseconds wait) {
        changeTimer_.setInterval(wait);
        contradiction_ = AnswerContradiction(wait);
    }
    [[nodiscard]] std::chrono::milliseconds AnswerWait() const {
        return changeTimer_.intervalAsDuration();
    }

    // The module actions on a row (module_actions.cpp).
    void ConfigureModule(int row);
    // The configure dialog of mac's module again, with what was typed for
    // the request sent to it last (no password). False when the module is
    // no longer listed or nothing typed for it is kept.
    bool ConfigureAgain(const MacAddress& mac);
    // "Assign addresses..." for the modules of these MAC texts that are still
    // listed, in the table's order; at least two of them.
    void AssignAddresses(const std::vector<std::string>& macTexts);
    // While that dialog is open, it shows the modules' answers itself.
    [[nodiscard]] bool AssignmentOpen() const { return assignmentOpen_; }
    // What the checks before a change are run against: the listed modules,
    // the seeds seen in this window and in the change journal, the probe.
    [[nodiscard]] ChangeContext MakeChangeContext() const;
    // The probe for hosts at an address: the one set, else ProbeAddress.
    [[nodiscard]] AddressProbe Probe() const;
    // Sends the request these values give (then wiped) to the module of
    // record, marks it pending and journals it once its outcome is known.
    // False when there is no library to send through.
    bool SendConfigure(const ScanResponse& record, ConfigureDialogValues& values);
    // The configure dialog filled with what the module had before its last
    // change it took, as the change journal holds it.
    void RestorePreviousSettings(int row);
    // The change journal, filtered to the row's MAC to begin with.
    void ShowHistory(int row);
    void OpenWebInterface(int row);
    void WinkModule(int row);
    // Copy and export (module_list_export.cpp). Rows' cells between tabs, a
    // line a row, or one cell, to the clipboard.
    void CopyRows(const std::vector<int>& rows);
    void CopyCell(int row, int column);
    // Asks for a file and writes the shown rows there as CSV or JSON, as
    // vemo scan --csv or --json would write the same modules.
    void ExportList();
    // A copy of the answer behind a row, found by the row's MAC text.
    [[nodiscard]] std::optional<ScanResponse> FindRecordForRow(int row) const;

  signals:
    // A configure request was sent and its answer is awaited for AnswerWait().
    void ChangeBegun(const JournalEntry& entry);
    // The user showed, hid, moved or resized a column.
    void ColumnLayoutChanged();
    // Rows were shown, hidden, added or removed: RowCount() or TotalRowCount() may differ.
    void ShownRowsChanged();
    // The request sent last to mac got its outcome, as the journal now holds
    // it ("Reconfigured", ..., "no answer").
    void ChangeFinished(const MacAddress& mac, const QString& outcome);

  protected:
    // A double-click on a row configures its module; a right click, Shift+F10
    // or the Menu key opens the module menu.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Ctrl+C copies the selected rows; Enter configures the selected row's module.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // The module menu for the selected row with the keyboard focus, under that row.
    void ShowKeyboardMenu();
    // The table position of the row at a display position; -1 for none.
    [[nodiscard]] int TableRow(int row) const;

    ModuleTableModel* model_;
    ModuleFilterModel* filter_;
    CSortHeaderCtrl* header_;
    const LibraryBinding* library_ = nullptr;
    MessageAnswerer answerMessage_;
    AddressProbe probeAddress_;
    MacSet provedWithSeed_;  // kept when the table is cleared
    // The request sent last, until its outcome is journalled.
    std::optional<JournalEntry> pendingChange_;
    QTimer changeTimer_;
    // The request that ended last with an answer, as journalled, for an
    // answer that contradicts it.
    std::optional<JournalEntry> answeredChange_;
    int answeredKind_ = 0;  // the event that ended answeredChange_
    AnswerContradiction contradiction_;
    bool assignmentOpen_ = false;
    // What was typed for the request sent last, passwords wiped, and its module.
    std::optional<std::pair<MacAddress, ConfigureDialogValues>> typed_;
    // While the columns are laid out by the program: their signals are no user's choice.
    bool layingOutColumns_ = false;
    std::map<int, int> userWidths_;  // by column, as the user left them

    void OnSectionResized(int column, int newSize);
    // Puts the rows' findings in a shown cell (module_table_model.h).
    void PlaceFindings();
    void ShowColumnMenu(const QPoint& position);

    void BeginChange(JournalEntry entry);
    // ConfigureModule with the dialog's input changed by fill before it opens.
    void ConfigureModuleWith(int row, const std::function<void(ConfigureDialogValues&)>& fill);
    void FinishChange(const char* outcome);
    // Appends to the change journal; a journal that can't be written is
    // reported and changes nothing else.
    void Journal(const JournalEntry& entry);
};

}  // namespace fl
