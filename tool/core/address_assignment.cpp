#include "core/address_assignment.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <unordered_map>

#include "core/input_rules.h"
#include "core/module_cells.h"
#include "core/module_table.h"

namespace fl {
namespace {

constexpr std::uint64_t kLastAddress = 0xFFFFFFFFu;

int PrefixLength(std::uint32_t mask) {
    int length = 0;
    while (length < 32 && (mask & (0x80000000u >> length)) != 0) ++length;
    return length;
}

// A run that leaves the start's subnet gives addresses no host of it reaches
// without a router, and the gateway is no longer on their segment.
void CheckSubnet(const AddressAssignment& assignment, AssignmentRow& row) {
    const std::uint32_t network = assignment.start & assignment.mask;
    if ((*row.address & assignment.mask) == network) return;
    row.warnings.push_back(
        {ChangeWarningKind::AddressPlan, "IP address " + FormatAddress(*row.address) +
                                             " runs past the subnet " + FormatAddress(network) +
                                             "/" + std::to_string(PrefixLength(assignment.mask)) +
                                             " of the start address"});
}

// Whether the row's request gives its module another address than it has now.
bool Moves(const AssignmentRow& row) {
    return row.address && row.refusal.empty() && !row.unchanged &&
           !(row.record.ip_valid == 1 && row.record.ip == *row.address);
}

// Each row waits at most for the one row whose module holds its new address
// now; of rows free to go, the first in the order given goes first.
void OrderTurns(std::vector<AssignmentRow>& rows) {
    std::unordered_map<std::uint32_t, std::size_t> rowHolding;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (Moves(rows[i]) && rows[i].record.ip_valid == 1) {
            rowHolding.emplace(rows[i].record.ip, i);
        }
    }
    std::vector<std::vector<std::size_t>> waitingFor(rows.size());
    std::vector<bool> waits(rows.size(), false);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!Moves(rows[i])) continue;
        const auto holder = rowHolding.find(*rows[i].address);
        if (holder == rowHolding.end() || holder->second == i) continue;
        waitingFor[holder->second].push_back(i);
        waits[i] = true;
    }
    std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> free;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!waits[i]) free.push(i);
    }
    std::vector<bool> placed(rows.size(), false);
    std::size_t turn = 0;
    while (!free.empty()) {
        const std::size_t row = free.top();
        free.pop();
        rows[row].turn = turn++;
        placed[row] = true;
        for (const std::size_t waiting : waitingFor[row]) {
            rows[waiting].after = row;
            free.push(waiting);
        }
    }
    // What is left waits in a circle, or for one: in the order given.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!placed[i]) rows[i].turn = turn++;
    }
}

}  // namespace

std::vector<AssignmentRow> PlanAddressAssignment(const std::vector<ScanResponse>& modules,
                                                 const AddressAssignment& assignment,
                                                 ChangeContext context, bool passwordGiven) {
    std::vector<AssignmentRow> rows;
    rows.reserve(modules.size());
    for (std::size_t i = 0; i < modules.size(); ++i) {
        AssignmentRow row;
        row.record = modules[i];
        const std::uint64_t address = std::uint64_t{assignment.start} + i;
        if (assignment.start == 0) {
            row.refusal = "no start address";
        } else if (address > kLastAddress) {
            row.refusal = "the addresses run past 255.255.255.255";
        } else {
            row.address = static_cast<std::uint32_t>(address);
            row.changes.ip = row.address;
            row.changes.mask = assignment.mask;
            row.changes.gateway = assignment.gateway;
            // The configure dialog's own rule, so no plan gives what Set refuses.
            if (!IsAcceptedIpAddress(*row.address)) {
                row.refusal = "IP address " + FormatAddress(*row.address) +
                              ": the last number of an IP address can't be 255";
            }
        }
        if (row.refusal.empty()) {
            row.unchanged = HoldsEverySetting(row.record, row.changes);
        }
        rows.push_back(std::move(row));
    }
    OrderTurns(rows);
    const AssignmentRow* checking = nullptr;
    context.movesAwayFirst = [&rows, &checking](const MacAddress& mac) {
        return std::any_of(rows.begin(), rows.end(), [&](const AssignmentRow& other) {
            return other.turn < checking->turn && Moves(other) && SameMac(other.record.mac, mac);
        });
    };
    for (AssignmentRow& row : rows) {
        if (!row.refusal.empty() || row.unchanged) continue;
        checking = &row;
        ConfigureDialogValues checked = ApplySettingChanges(row.record, row.changes);
        if (passwordGiven && checked.passwordProtected == 1) checked.passwordText[0] = '?';
        row.warnings = CheckChange(row.record, checked, context);
        CheckSubnet(assignment, row);
    }
    return rows;
}

std::vector<std::uint32_t> AddressesToProbe(const std::vector<AssignmentRow>& rows) {
    std::vector<std::uint32_t> addresses;
    for (const AssignmentRow& row : rows) {
        if (!row.address || row.unchanged || !row.refusal.empty()) continue;
        // A module keeps answering at its own address, and one that leaves
        // the address earlier in the run answers there until then: no
        // warning to look for.
        if (row.record.ip_valid == 1 && row.record.ip == *row.address) continue;
        if (std::any_of(rows.begin(), rows.end(), [&row](const AssignmentRow& other) {
                return other.turn < row.turn && Moves(other) && other.record.ip_valid == 1 &&
                       other.record.ip == *row.address;
            })) {
            continue;
        }
        if (std::find(addresses.begin(), addresses.end(), *row.address) == addresses.end()) {
            addresses.push_back(*row.address);
        }
    }
    return addresses;
}

bool AnyRowRefused(const std::vector<AssignmentRow>& rows) {
    return std::any_of(rows.begin(), rows.end(),
                       [](const AssignmentRow& row) { return !row.refusal.empty(); });
}

std::vector<ChangeWarning> AssignmentWarnings(const std::vector<AssignmentRow>& rows) {
    std::vector<ChangeWarning> warnings;
    for (const AssignmentRow& row : rows) {
        for (const ChangeWarning& warning : row.warnings) {
            warnings.push_back({warning.kind, FormatMac(row.record.mac) + ": " + warning.text});
        }
    }
    return warnings;
}

}  // namespace fl
