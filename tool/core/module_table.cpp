#include "core/module_table.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <numeric>
#include <utility>

#include "core/dotted_number.h"
#include "core/mac_set.h"

namespace fl {
namespace {

// Like atoi: leading blanks, a sign, digits up to the first other character;
// held within int instead of overflowing.
int ReadWidth(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])) != 0) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    long long value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        // Capping at each digit keeps the next value * 10 within long long however many digits
        // follow. The cap is INT_MAX, so the negated value fits an int too. Text without digits
        // gives 0.
        value = std::min<long long>(value * 10 + (text[pos] - '0'), INT_MAX);
        ++pos;
    }
    return static_cast<int>(negative ? -value : value);
}

}  // namespace

bool SameMac(const MacAddress& a, const MacAddress& b) {
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

ModuleTable::ModuleTable(TextComparer compareText) : compareText_(std::move(compareText)) {}

void ModuleTable::SetPendingRequest(const MacAddress& mac) {
    pendingMac_ = mac;
    requestPending_ = true;
}

void ModuleTable::EndPendingRequest() { requestPending_ = false; }

bool ModuleTable::AnswersPendingRequest(const MacAddress& mac) const {
    return requestPending_ && SameMac(mac, pendingMac_);
}

// With "Name,120;IP,90" the first round finds the comma at 4 and the semicolon at 8, adds Name
// with width 120 and goes on from 9. The second finds no semicolon, so its width runs to the end
// of spec and the loop ends.
bool ModuleTable::AddColumns(std::string_view spec) {
    std::size_t pos = 0;
    while (pos < spec.size()) {
        const std::size_t comma = spec.find(',', pos);
        if (comma == std::string_view::npos) break;
        const std::size_t semicolon = spec.find(';', comma + 1);
        const std::size_t widthEnd = semicolon == std::string_view::npos ? spec.size() : semicolon;
        columns_.push_back(TableColumn{std::string(spec.substr(pos, comma - pos)),
                                       ReadWidth(spec.substr(comma + 1, widthEnd - comma - 1))});
        pos = semicolon == std::string_view::npos ? spec.size() : semicolon + 1;
    }
    return true;
}

std::optional<ModuleTable::SortKey> ModuleTable::AddressKey(const ScanResponse& r) const {
    const auto key = [](std::uint8_t valid, std::uint32_t value) {
        return valid == 0 ? SortKey{} : SortKey{true, value};
    };
    switch (sort_.column) {
        case kColumnIp:
            return key(r.ip_valid, r.ip);
        case kColumnSn:
            return key(r.sn_valid, r.sn);
        case kColumnGw:
            return key(r.gw_valid, r.gw);
        case kColumnDns1:
            return key(r.dns1_valid, r.dns1);
        case kColumnDns2:
            return key(r.dns2_valid, r.dns2);
        default:
            return std::nullopt;
    }
}

ModuleTable::SortKey ModuleTable::KeyOf(const ScanResponse& record, const RowTexts& cells) const {
    if (const std::optional<SortKey> key = AddressKey(record)) return *key;
    const int column = sort_.column;
    if (column < 0 || column >= kModuleColumnCount || !IsDottedNumber(cells[column])) return {};
    return {true, DottedNumberValue(cells[column])};
}

ModuleTable::SortKey ModuleTable::KeyOf(std::uint32_t index) const {
    if (const std::optional<SortKey> key = AddressKey(records_[index])) return *key;
    return KeyOf(records_[index], CellsOf(index));
}

std::optional<bool> ModuleTable::KeyBefore(const SortKey& a, const SortKey& b) const {
    if (sort_.column < 0 || sort_.column >= kModuleColumnCount) return false;
    const SortKey& first = sort_.ascending ? a : b;
    const SortKey& second = sort_.ascending ? b : a;
    // As CompareCellTexts: dotted numbers by value, other texts as compared,
    // and any other text before every dotted number.
    if (first.dotted && second.dotted) return first.value < second.value;
    if (!first.dotted && !second.dotted) return std::nullopt;
    return second.dotted;
}

bool ModuleTable::TextBefore(const RowTexts& a, const RowTexts& b) const {
    const int column = sort_.column;
    return sort_.ascending ? compareText_(a[column], b[column]) < 0
                           : compareText_(b[column], a[column]) < 0;
}

const RowTexts& ModuleTable::CellsOf(std::uint32_t index) const {
    std::optional<RowTexts>& cells = cells_[index];
    if (!cells) cells.emplace(records_[index], HeardText(heard_[index]));
    return *cells;
}

const std::string& ModuleTable::HeardText(std::time_t heard) const {
    if (heardTime_ != heard) {
        heardText_ = ClockText(heard);
        heardTime_ = heard;
    }
    return heardText_;
}

bool ModuleTable::AddsRow(const ScanResponse& record) {
    if (listed_.Contains(MacKey(record.mac))) return false;
    if (record.mac_valid == 0) return false;
    if (records_.size() >= kMaxListedModules) {
        listCut_ = true;
        return false;
    }
    return true;
}

std::optional<ModuleTable::NewRow> ModuleTable::PrepareRow(const ScanResponse& record,
                                                           std::time_t heard) {
    if (!AddsRow(record)) return std::nullopt;
    NewRow row{0, RowTexts(record, HeardText(heard)), heard};
    // After every row that does not sort behind the new one: equal rows keep
    // their order of arrival.
    const SortKey key = KeyOf(record, row.cells);
    row.position = order_.PartitionPoint([&](std::uint32_t index) {
        const std::optional<bool> byKey = KeyBefore(key, keys_[index]);
        return !(byKey ? *byKey : TextBefore(row.cells, CellsOf(index)));
    });
    return row;
}

std::uint32_t ModuleTable::StoreRow(const ScanResponse& record, std::time_t heard,
                                    std::optional<RowTexts> cells) {
    const auto index = static_cast<std::uint32_t>(records_.size());
    records_.push_back(record);
    cells_.push_back(std::move(cells));
    heard_.push_back(heard);
    keys_.push_back(KeyOf(index));
    listed_.Insert(MacKey(record.mac), index);
    if (record.ip_valid != 0 && record.ip != 0) {
        const auto [group, added] = byAddress_.try_emplace(record.ip, index);
        if (!added) group->second.Insert(index);
    }
    return index;
}

void ModuleTable::InsertRow(const ScanResponse& record, NewRow&& row) {
    order_.Insert(row.position, StoreRow(record, row.heard, std::move(row.cells)));
}

bool ModuleTable::AddModuleAnswer(const ScanResponse& record, std::time_t heard) {
    std::optional<NewRow> row = PrepareRow(record, heard);
    if (!row) return false;
    InsertRow(record, std::move(*row));
    return true;
}

bool ModuleTable::HoldRow(const ScanResponse& record, std::time_t heard) {
    if (!AddsRow(record)) return false;
    StoreRow(record, heard, std::nullopt);
    return true;
}

void ModuleTable::ShowHeldRows() {
    for (auto index = static_cast<std::uint32_t>(order_.size()); index < records_.size(); ++index) {
        order_.Insert(order_.size(), index);
    }
}

std::vector<std::size_t> ModuleTable::PlaceAppendedRows(std::size_t first) {
    const std::vector<std::uint32_t> order = order_.Flat();
    // RowBefore, with two dotted numbers (an IP column) compared in place:
    // a batch compares its rows thousands of times.
    const bool ascending = sort_.ascending;
    const auto before = [this, ascending](std::uint32_t a, std::uint32_t b) {
        const SortKey& keyA = keys_[a];
        const SortKey& keyB = keys_[b];
        if (keyA.dotted && keyB.dotted) {
            return ascending ? keyA.value < keyB.value : keyB.value < keyA.value;
        }
        return RowBefore(a, b);
    };
    // The appended rows in sorted order, those that compare equal in their
    // order of arrival. They were appended as their records were, so the
    // record index tells the old position.
    std::vector<std::uint32_t> appended(order.begin() + static_cast<std::ptrdiff_t>(first),
                                        order.end());
    const bool allDotted = std::all_of(appended.begin(), appended.end(),
                                       [this](std::uint32_t index) { return keys_[index].dotted; });
    if (allDotted) {
        // Sorted as numbers of the value (turned round when descending) and
        // the record index, which keeps equal rows in their order of arrival.
        std::vector<std::uint64_t> numbers(appended.size());
        for (std::size_t i = 0; i < appended.size(); ++i) {
            const std::uint32_t value = keys_[appended[i]].value;
            numbers[i] = std::uint64_t{ascending ? value : ~value} << 32 | appended[i];
        }
        std::sort(numbers.begin(), numbers.end());
        for (std::size_t i = 0; i < appended.size(); ++i) {
            appended[i] = static_cast<std::uint32_t>(numbers[i]);
        }
    } else {
        std::stable_sort(appended.begin(), appended.end(), before);
    }
    const std::uint32_t firstAppended = appended.empty() ? 0 : order[first];
    std::vector<std::size_t> newPositionOf(order.size());
    std::vector<std::uint32_t> placed;
    placed.reserve(order.size());
    const auto keep = [&](std::size_t from, std::size_t to) {
        for (std::size_t old = from; old < to; ++old) {
            newPositionOf[old] = placed.size();
            placed.push_back(order[old]);
        }
    };
    std::size_t head = 0;
    for (const std::uint32_t index : appended) {
        // After every earlier row that does not sort behind it, as one by one.
        // Searched from the last one's place in growing steps: a batch's rows
        // land a few rows apart, and a search of all the rest reads rows far away.
        std::size_t bound = 1;
        while (head + bound <= first && !before(index, order[head + bound - 1])) bound *= 2;
        const auto end = std::upper_bound(
            order.begin() + static_cast<std::ptrdiff_t>(head + bound / 2),
            order.begin() + static_cast<std::ptrdiff_t>(std::min(head + bound, first)), index,
            before);
        const auto to = static_cast<std::size_t>(end - order.begin());
        keep(head, to);
        head = to;
        newPositionOf[first + (index - firstAppended)] = placed.size();
        placed.push_back(index);
    }
    keep(head, first);
    order_.Assign(placed);
    return newPositionOf;
}

std::size_t ModuleTable::ListedWithAddress(std::uint32_t address) const {
    const auto found = address == 0 ? byAddress_.end() : byAddress_.find(address);
    return found == byAddress_.end() ? 0 : found->second.size();
}

std::optional<std::size_t> ModuleTable::UpdateRow(const ScanResponse& record) {
    if (record.mac_valid == 0) return std::nullopt;
    const std::optional<std::uint32_t> found = listed_.Find(MacKey(record.mac));
    if (!found) return std::nullopt;
    const std::uint32_t index = *found;
    ScanResponse& listed = records_[index];
    if (std::memcmp(&listed, &record, sizeof record) == 0) return std::nullopt;
    const bool hadAddress = listed.ip_valid != 0 && listed.ip != 0;
    const bool hasAddress = record.ip_valid != 0 && record.ip != 0;
    if (hadAddress && (!hasAddress || listed.ip != record.ip)) {
        const auto group = byAddress_.find(listed.ip);
        if (group != byAddress_.end() && !group->second.Remove(index)) byAddress_.erase(group);
    }
    if (hasAddress && (!hadAddress || listed.ip != record.ip)) {
        // In order of arrival, as InsertRow keeps them.
        const auto [group, added] = byAddress_.try_emplace(record.ip, index);
        if (!added) group->second.Insert(index);
    }
    listed = record;
    // Written again when next read, with the time it was heard as before.
    cells_[index].reset();
    keys_[index] = KeyOf(index);
    return PositionOf(record.mac);
}

std::optional<std::size_t> ModuleTable::MarkHeard(const MacAddress& mac, std::time_t heard) {
    const std::optional<std::uint32_t> found = listed_.Find(MacKey(mac));
    if (!found) return std::nullopt;
    const std::uint32_t index = *found;
    const std::string before = ClockText(heard_[index]);
    heard_[index] = heard;
    const std::string& text = HeardText(heard);
    if (before == text) return std::nullopt;
    if (cells_[index]) cells_[index]->Replace(kColumnLastSeen, text);
    return PositionOf(mac);
}

const ScanResponse* ModuleTable::Find(const MacAddress& mac) const {
    const std::optional<std::uint32_t> found = listed_.Find(MacKey(mac));
    return found ? &records_[*found] : nullptr;
}

std::optional<std::size_t> ModuleTable::PositionOf(const MacAddress& mac) const {
    const std::optional<std::uint32_t> found = listed_.Find(MacKey(mac));
    if (!found) return std::nullopt;
    return order_.PositionOf(*found);
}

bool ModuleTable::TakeListCutNotice() {
    // The second flag remembers that the notice was given, while ListCut goes on telling that the
    // list is incomplete. Only ClearModuleTable resets both.
    if (!listCut_ || listCutNoticed_) return false;
    listCutNoticed_ = true;
    return true;
}

void ModuleTable::ClearModuleTable() {
    requestPending_ = false;
    listCut_ = false;
    listCutNoticed_ = false;
    order_.Clear();
    cells_.clear();
    heard_.clear();
    keys_.clear();
    records_.clear();
    listed_.Clear();
    byAddress_.clear();
}

std::vector<std::size_t> ModuleTable::SortByColumn(bool ascending, int column) {
    sort_ = SortState{column, ascending};
    for (std::size_t index = 0; index < cells_.size(); ++index) {
        keys_[index] = KeyOf(static_cast<std::uint32_t>(index));
    }
    const std::vector<std::uint32_t> order = order_.Flat();
    std::vector<std::size_t> byNewPosition(order.size());
    std::iota(byNewPosition.begin(), byNewPosition.end(), std::size_t{0});
    std::stable_sort(
        byNewPosition.begin(), byNewPosition.end(),
        [this, &order](std::size_t a, std::size_t b) { return RowBefore(order[a], order[b]); });
    std::vector<std::size_t> newPositionOf(order.size());
    std::vector<std::uint32_t> sorted(order.size());
    for (std::size_t newPosition = 0; newPosition < byNewPosition.size(); ++newPosition) {
        newPositionOf[byNewPosition[newPosition]] = newPosition;
        sorted[newPosition] = order[byNewPosition[newPosition]];
    }
    order_.Assign(sorted);
    return newPositionOf;
}

std::vector<std::size_t> ModuleTable::OnColumnClick(int column) {
    const SortState next = sort_.AfterColumnClick(column);
    return SortByColumn(next.ascending, next.column);
}

std::string_view ModuleTable::RowText(std::size_t row, int column) const {
    if (row >= order_.size() || column < 0 || column >= kModuleColumnCount) return {};
    return CellsOf(order_[row])[column];
}

// Doesn't check row, unlike RowText: the caller must keep it below RowCount(). The reference lasts
// only until a row is added or the table is cleared.
const ScanResponse& ModuleTable::RecordAt(std::size_t row) const { return records_[order_[row]]; }

SameAddress ModuleTable::SameAddressAs(std::size_t row) const {
    SameAddress others;
    if (row >= order_.size()) return others;
    const std::uint32_t index = order_[row];
    const ScanResponse& record = records_[index];
    if (record.ip_valid == 0 || record.ip == 0) return others;
    const auto found = byAddress_.find(record.ip);
    if (found == byAddress_.end()) return others;
    const IndexGroup& group = found->second;
    others.count = group.size() - 1;
    for (std::size_t k = 0; k < group.size() && others.named.size() < kNamedSameAddress; ++k) {
        if (group[k] != index) others.named.push_back(records_[group[k]].mac);
    }
    return others;
}

}  // namespace fl
