// The module table's data: one row per module that answered, the full answer
// behind each row, the pending configure target and the rows' order.
//
// Rows keep their sorted place as they arrive: a new row is placed by binary
// search instead of sorting the whole table again, which costs N log N per row
// and makes a large segment take seconds to list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/display_order.h"
#include "core/index_group.h"
#include "core/mac_index_map.h"
#include "core/module_cells.h"
#include "core/module_findings.h"
#include "core/row_order.h"
#include "core/row_texts.h"
#include "vemo/vemo.h"

namespace fl {

// The most modules the table lists: far above any real segment, low enough
// that a host flooding answers of made-up modules can't fill the memory.
inline constexpr std::size_t kMaxListedModules = 65536;

bool SameMac(const MacAddress& a, const MacAddress& b);

struct TableColumn {
    std::string heading;
    int width;
};

class ModuleTable {
  public:
    explicit ModuleTable(TextComparer compareText);

    // The last configure request: set by the configure action just before it
    // sends; ended by the window when that module's answer arrives, and by
    // ClearModuleTable. Whether one is pending is a flag of its own: no MAC
    // value can stand for "none", since an answer may carry any six bytes.
    void SetPendingRequest(const MacAddress& mac);
    void EndPendingRequest();
    [[nodiscard]] bool RequestPending() const { return requestPending_; }
    // The module of the pending request (or of the last one, once ended).
    [[nodiscard]] const MacAddress& PendingMac() const { return pendingMac_; }
    // True when an answer to a configure request from mac is the one awaited.
    [[nodiscard]] bool AnswersPendingRequest(const MacAddress& mac) const;

    // Appends columns from "heading,width;heading,width;...": an entry without
    // "," ends the list, a width reads like atoi. True when every column was added.
    bool AddColumns(std::string_view spec);
    [[nodiscard]] const std::vector<TableColumn>& Columns() const { return columns_; }
    [[nodiscard]] int ColumnCount() const { return static_cast<int>(columns_.size()); }

    // Where a new answer's row goes, its texts and when it was heard.
    struct NewRow {
        std::size_t position;
        RowTexts cells;
        std::time_t heard;
    };
    // The row an answer heard at a time would add, or nothing when it adds
    // none: its module is listed already (the first answer stays), its MAC
    // could not be read, or the table holds kMaxListedModules rows, which
    // marks the list as cut.
    [[nodiscard]] std::optional<NewRow> PrepareRow(const ScanResponse& record,
                                                   std::time_t heard = std::time(nullptr));
    // Adds record and its row as PrepareRow gave them, with nothing changed in between.
    void InsertRow(const ScanResponse& record, NewRow&& row);
    // PrepareRow then InsertRow; true when a row was added.
    bool AddModuleAnswer(const ScanResponse& record, std::time_t heard = std::time(nullptr));

    // The path for many answers at once. HoldRow keeps the row an answer
    // adds, as PrepareRow allows (true when one was), with its record but
    // not yet among the rows, so the rows an item model shows don't change
    // before it announces how many come; ShowHeldRows adds every row held at
    // the end, and PlaceAppendedRows then moves them to the places that
    // AddModuleAnswer, one by one, would have given them: it takes the
    // position of the first appended row and gives, for each row's old
    // position, its new one. Nothing else changes the table between the
    // first HoldRow and ShowHeldRows.
    bool HoldRow(const ScanResponse& record, std::time_t heard = std::time(nullptr));
    [[nodiscard]] std::size_t HeldRowCount() const { return records_.size() - order_.size(); }
    void ShowHeldRows();
    std::vector<std::size_t> PlaceAppendedRows(std::size_t first);
    // How many listed modules report address (0 for 0).
    [[nodiscard]] std::size_t ListedWithAddress(std::uint32_t address) const;

    // The live view's path for an answer of a listed module: its record and
    // texts are replaced. The row keeps its place, so rows don't jump while
    // the list refreshes; the next sort orders it. Gives the row's display
    // position when something in the answer changed, nothing when it is the
    // same answer or the module is not listed.
    // The row keeps the time it was last heard (MarkHeard).
    std::optional<std::size_t> UpdateRow(const ScanResponse& record);
    // mac's module was heard at a time: its "Last seen" cell shows it. Gives
    // the row's display position when the cell's text changed.
    std::optional<std::size_t> MarkHeard(const MacAddress& mac, std::time_t heard);
    // The listed answer of mac; null when it is not listed.
    [[nodiscard]] const ScanResponse* Find(const MacAddress& mac) const;
    // The display position of mac's row; nothing when it is not listed.
    [[nodiscard]] std::optional<std::size_t> PositionOf(const MacAddress& mac) const;

    // True once an answer of a module not yet listed found the table full,
    // until the table is emptied: the list then lacks modules that answered.
    [[nodiscard]] bool ListCut() const { return listCut_; }
    // True the first time it is asked after the list was cut, so the user is
    // told once for each filling of the table, not once for each answer.
    bool TakeListCutNotice();

    // Empties rows and records and ends the pending request; the sort state
    // stays, so the next scan's rows arrive in the last chosen order.
    void ClearModuleTable();

    [[nodiscard]] SortState CurrentSort() const { return sort_; }
    // Orders all rows by column in the given direction. Gives, for each row's
    // old position, its new one. Rows that compare equal keep their order.
    std::vector<std::size_t> SortByColumn(bool ascending, int column);
    // The click on a column heading: toggles or sorts ascending, then SortByColumn.
    std::vector<std::size_t> OnColumnClick(int column);

    [[nodiscard]] std::size_t RowCount() const { return order_.size(); }
    // The text in a row (display position) and column; empty outside the table.
    [[nodiscard]] std::string_view RowText(std::size_t row, int column) const;
    // The answer behind the row at a display position.
    [[nodiscard]] const ScanResponse& RecordAt(std::size_t row) const;

    // Every listed answer, in the order of arrival.
    [[nodiscard]] const std::vector<ScanResponse>& Records() const { return records_; }

    // The other listed modules that report the same IP address as the row at a
    // display position; empty for a row without an address.
    [[nodiscard]] SameAddress SameAddressAs(std::size_t row) const;

  private:
    // A row's cell in the sort column as CompareRows reads it, worked out
    // once per row: a binary search or a sort compares each row many times.
    struct SortKey {
        bool dotted = false;      // a dotted number, ordered by value
        std::uint32_t value = 0;  // its value
    };
    // The key of an address column, read from the record itself (its
    // cell shows FormatAddress of the value or "N/A"); nothing for another column.
    [[nodiscard]] std::optional<SortKey> AddressKey(const ScanResponse& record) const;
    [[nodiscard]] SortKey KeyOf(const ScanResponse& record, const RowTexts& cells) const;
    [[nodiscard]] SortKey KeyOf(std::uint32_t index) const;
    // Whether a sorts before b by their keys (CompareRows(...) < 0); nothing
    // when both cells are texts other than dotted numbers, which TextBefore compares.
    [[nodiscard]] std::optional<bool> KeyBefore(const SortKey& a, const SortKey& b) const;
    [[nodiscard]] bool TextBefore(const RowTexts& a, const RowTexts& b) const;
    [[nodiscard]] bool RowBefore(std::uint32_t a, std::uint32_t b) const {
        const std::optional<bool> byKey = KeyBefore(keys_[a], keys_[b]);
        return byKey ? *byKey : TextBefore(CellsOf(a), CellsOf(b));
    }
    // The texts of a record's row, written the first time they are read: a
    // large segment's rows are listed by their keys, and most of their
    // texts are never shown.
    [[nodiscard]] const RowTexts& CellsOf(std::uint32_t index) const;
    // Keeps record, heard at a time, and its row's texts when they are
    // known, not yet among the rows; gives its index.
    std::uint32_t StoreRow(const ScanResponse& record, std::time_t heard,
                           std::optional<RowTexts> cells);
    // Whether an answer adds a row, as for PrepareRow.
    [[nodiscard]] bool AddsRow(const ScanResponse& record);
    // ClockText(heard), worked out once for the rows heard in the same second.
    const std::string& HeardText(std::time_t heard) const;

    TextComparer compareText_;
    MacAddress pendingMac_{};
    bool requestPending_ = false;
    bool listCut_ = false;
    bool listCutNoticed_ = false;
    std::vector<TableColumn> columns_;
    std::vector<ScanResponse> records_;
    // Per record, same index as records_: its row's texts once read (CellsOf),
    // when it was heard, and its key in the sort column.
    mutable std::vector<std::optional<RowTexts>> cells_;
    std::vector<std::time_t> heard_;
    std::vector<SortKey> keys_;
    DisplayOrder order_;  // display position -> record index
    // The record index of each listed MAC, for the duplicate check and updates.
    MacIndexMap listed_;
    // Record indices by reported IP address, so a row finds its duplicates at once.
    std::unordered_map<std::uint32_t, IndexGroup> byAddress_;
    SortState sort_;
    mutable std::optional<std::time_t> heardTime_;
    mutable std::string heardText_;
};

}  // namespace fl
