/*
 * Plans a run of addresses over many modules in two passes. The first gives each module the start
 * plus its index and settles whether the row is refused or unchanged. Only then can the order of
 * sending be worked out, since it depends on which rows really move. The second pass stores each
 * row's turn and runs the checks as things will stand at that turn. The remaining functions read
 * the finished rows to collect addresses to probe, refusals and warnings.
 */
#include "core/address_assignment.h"

#include <algorithm>

#include "core/input_rules.h"
#include "core/module_cells.h"
#include "core/sending_order.h"
#include "core/strings.h"

namespace fl {
namespace {

// Held in 64 bits so that it compares with a sum that may exceed 32 bits.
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
        {ChangeWarningKind::AddressPlan,
         std::move(Message(text::kAssignPastSubnet)
                       .Verbatim(FormatAddress(*row.address))
                       .Verbatim(FormatAddress(network) + "/" +
                                 std::to_string(PrefixLength(assignment.mask))))});
}

// Whether the row's request gives its module another address than it has now.
bool Moves(const AssignmentRow& row) {
    // A row that changes only the mask or the gateway gets a request but doesn't move. A module
    // whose ip_valid is not 1 counts as moving, whatever its ip holds.
    return row.address && !row.refusal && !row.unchanged &&
           !(row.record.ip_valid == 1 && row.record.ip == *row.address);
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
            row.refusal = Message(text::kAssignNoStart);
        } else if (address > kLastAddress) {
            row.refusal = Message(text::kAssignPastEnd);
        } else {
            row.address = static_cast<std::uint32_t>(address);
            row.changes.ip = row.address;
            row.changes.mask = assignment.mask;
            row.changes.gateway = assignment.gateway;
            // The configure dialog's own rule, so no plan gives what Set refuses.
            if (!IsAcceptedIpAddress(*row.address)) {
                // Here the address stays set beside the refusal, so having an address doesn't mean
                // that a row can be sent; readers must test refusal as well.
                row.refusal =
                    std::move(Message(text::kAssignLast255).Verbatim(FormatAddress(*row.address)));
            }
        }
        if (!row.refusal) {
            row.unchanged = HoldsEverySetting(row.record, row.changes);
        }
        rows.push_back(std::move(row));
    }
    // Both lists run parallel to rows, and so do order.turn and order.after: the same index means
    // the same module in all of them.
    std::vector<MacAddress> macs;
    std::vector<AddressMove> moves;
    for (const AssignmentRow& row : rows) {
        macs.push_back(row.record.mac);
        // The address held now, if it is valid, and the one to be taken, which is left empty for a
        // row that doesn't move.
        moves.push_back({row.record.ip_valid == 1 ? std::optional(row.record.ip) : std::nullopt,
                         Moves(row) ? row.address : std::nullopt});
    }
    const SendingOrder order = OrderSending(moves);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        AssignmentRow& row = rows[i];
        // Stored before refused and unchanged rows are skipped, because AssignmentRun copies both
        // values from every row.
        row.turn = order.turn[i];
        row.after = order.after[i];
        if (row.refusal || row.unchanged) continue;
        // The context is this function's own copy, so it can be set anew for each row without the
        // caller noticing.
        context.movesAwayFirst = LeftBeforeTurnOf(macs, moves, order, i);
        ConfigureDialogValues checked = ApplySettingChanges(row.record, row.changes);
        // One character is enough to make the password count as given. The changed values go only
        // to the check and are not kept in the row.
        if (passwordGiven && checked.passwordProtected == 1) checked.passwordText[0] = '?';
        // This assigns the whole list and CheckSubnet appends to it, so the other way round the
        // subnet warning would be lost.
        row.warnings = CheckChange(row.record, checked, context);
        CheckSubnet(assignment, row);
    }
    return rows;
}

std::vector<std::uint32_t> AddressesToProbe(const std::vector<AssignmentRow>& rows) {
    std::vector<std::uint32_t> addresses;
    for (const AssignmentRow& row : rows) {
        if (!row.address || row.unchanged || row.refusal.has_value()) continue;
        // A module keeps answering at its own address, and one that leaves
        // the address earlier in the run answers there until then: no
        // warning to look for.
        if (row.record.ip_valid == 1 && row.record.ip == *row.address) continue;
        // If one module goes from .11 to .12 at turn 0 and another takes .11 at turn 1, .11 is not
        // probed. With the turns swapped it would be, since its holder would still be there.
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
                       [](const AssignmentRow& row) { return row.refusal.has_value(); });
}

std::vector<ChangeWarning> AssignmentWarnings(const std::vector<AssignmentRow>& rows) {
    std::vector<ChangeWarning> warnings;
    for (const AssignmentRow& row : rows) {
        for (const ChangeWarning& warning : row.warnings) {
            warnings.push_back({warning.kind, std::move(Message(text::kModuleProblem)
                                                            .Verbatim(FormatMac(row.record.mac))
                                                            .Sentence(warning.text))});
        }
    }
    return warnings;
}

}  // namespace fl
