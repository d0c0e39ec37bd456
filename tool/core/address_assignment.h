// Giving many modules addresses at once: start, start + 1, ... in the order
// the modules are listed, one subnet mask and one gateway for all. The plan
// says per module what it gets and what the checks before a change found,
// before anything is sent; a module that holds its values already gets no
// request, so assigning the same addresses twice changes nothing. The
// requests go out in the order that core/sending_order.h gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/change_checks.h"
#include "core/message.h"
#include "core/setting_changes.h"
#include "vemo/vemo.h"

namespace fl {

struct AddressAssignment {
    std::uint32_t start = 0;
    std::uint32_t mask = 0;
    std::uint32_t gateway = 0;
};

struct AssignmentRow {
    ScanResponse record{};                 // the module's answer when the plan was made
    std::optional<std::uint32_t> address;  // none: the run went past 255.255.255.255
    SettingChanges changes;                // the address, the mask and the gateway
    bool unchanged = false;                // holds all three already: no request
    std::size_t turn = 0;                  // its place in the order of sending, from 0
    // The row sent before it whose module holds its new address now: only
    // once that one is reconfigured is the address free.
    std::optional<std::size_t> after;
    std::optional<Message> refusal;       // why it can't be sent at all; none: it can
    std::vector<ChangeWarning> warnings;  // the user may send anyway
};

// One row per module, in the order given. passwordGiven: the modules that
// report a password are sent the one typed, so the check for a password in
// plain text counts it. The probe of context is asked only about addresses
// that change; the modules themselves count as listed when context lists them,
// except where they have moved away by the row's turn.
std::vector<AssignmentRow> PlanAddressAssignment(const std::vector<ScanResponse>& modules,
                                                 const AddressAssignment& assignment,
                                                 ChangeContext context, bool passwordGiven);

// The new addresses the probe is asked about, each once, in row order.
std::vector<std::uint32_t> AddressesToProbe(const std::vector<AssignmentRow>& rows);

// True when some row can't be sent: the plan can't be carried out as it stands.
bool AnyRowRefused(const std::vector<AssignmentRow>& rows);

// Every row's warnings in row order, each text led by the row's MAC.
std::vector<ChangeWarning> AssignmentWarnings(const std::vector<AssignmentRow>& rows);

}  // namespace fl
