#include "core/address_plan_check.h"

#include "core/module_cells.h"
#include "core/module_findings.h"
#include "core/strings.h"

namespace fl {

std::vector<Message> AddressPlanMisfits(std::uint32_t address, std::uint32_t mask,
                                        std::uint32_t gateway) {
    // The module as it would stand after the change, judged without adapters:
    // only the findings about mask, address and gateway are taken.
    ScanResponse planned{};
    planned.ip_valid = 1;
    planned.ip = address;
    planned.sn_valid = 1;
    planned.sn = mask;
    planned.gw_valid = 1;
    planned.gw = gateway;
    std::vector<Message> misfits;
    for (const Finding& finding : ModuleFindings(planned, {}, FindingContext{})) {
        switch (finding.kind) {
            case FindingKind::InvalidMask:
                misfits.push_back(std::move(
                    Message(mask == 0 ? text::kMaskLeavesNoSubnet : text::kMaskNotContiguous)
                        .Verbatim(FormatAddress(mask))));
                break;
            case FindingKind::NetworkAddress:
            case FindingKind::BroadcastAddress:
            case FindingKind::GatewayOutsideSubnet:
                misfits.push_back(finding.text);
                break;
            default:
                break;
        }
    }
    return misfits;
}

}  // namespace fl
