/*
 * Collects the warnings for one planned change by comparing the typed values with the module's
 * record, the other listed modules and, through a callback, the network. CheckChange runs the
 * checks in a fixed order, and each appends to the same vector, so one finding doesn't hide a
 * later one. CheckNeedsWholeScan answers beforehand, from the same record and values, whether
 * those checks depend on a complete scan.
 */
#include "core/change_checks.h"

#include <optional>

#include "core/address_plan_check.h"
#include "core/module_cells.h"
#include "core/module_table.h"
#include "core/strings.h"

namespace fl {
namespace {

// 255.255.255.255 is left out of the request, so the module keeps what it has.
constexpr std::uint32_t kLeftOut = 0xFFFFFFFFu;

std::optional<std::uint32_t> AsSent(std::uint32_t typed, std::uint8_t reportedValid,
                                    std::uint32_t reported) {
    if (typed != kLeftOut) return typed;
    if (reportedValid == 1) return reported;
    return std::nullopt;
}

// Gathers every holder into a single warning. The target is skipped by its MAC, so a change that
// keeps its present address isn't reported as a clash with itself.
void CheckListed(const ScanResponse& record, std::uint32_t address, const ChangeContext& context,
                 std::vector<ChangeWarning>& warnings) {
    std::vector<Message> holders;
    for (const ScanResponse& other : context.listed) {
        if (other.ip_valid != 1 || other.ip != address || SameMac(other.mac, record.mac)) continue;
        if (context.movesAwayFirst && context.movesAwayFirst(other.mac)) continue;
        holders.push_back(VerbatimMessage(FormatMac(other.mac)));
    }
    if (holders.empty()) return;
    warnings.push_back(
        {ChangeWarningKind::HeldByListedModule, std::move(Message(text::kHeldByListedModule)
                                                              .Verbatim(FormatAddress(address))
                                                              .Sentence(JoinedList(holders)))});
}

// Adds at most one warning, and none when the context has no probe.
void CheckNetwork(const ScanResponse& record, std::uint32_t address, const ChangeContext& context,
                  std::vector<ChangeWarning>& warnings) {
    if (!context.probe) return;
    if (record.ip_valid == 1 && record.ip == address) return;
    // Left before by a listed module of the same run: that module is what answers there now.
    if (context.movesAwayFirst) {
        for (const ScanResponse& other : context.listed) {
            if (other.ip_valid == 1 && other.ip == address && context.movesAwayFirst(other.mac))
                return;
        }
    }
    const ProbeReport report = context.probe(address);
    // Looked at before answered: a probe that failed may also report that nobody answered, which
    // would otherwise pass for a free address.
    if (!report.failure.empty()) {
        warnings.push_back(
            {ChangeWarningKind::NotChecked, std::move(Message(text::kNotChecked)
                                                          .Verbatim(FormatAddress(address))
                                                          .Verbatim(report.failure))});
        return;
    }
    if (!report.answered) return;
    warnings.push_back({ChangeWarningKind::AnswersOnNetwork,
                        std::move(Message(text::kAnswersOnNetwork)
                                      .Verbatim(FormatAddress(address))
                                      .Sentence(Message(ProbeMethodText(report.method))))});
}

void CheckPassword(const ScanResponse& record, const ConfigureDialogValues& values,
                   const ChangeContext& context, std::vector<ChangeWarning>& warnings) {
    // A seeded module gets values derived from the password instead of its text, so only an answer
    // without a seed matters here. Without the callback there is no earlier proof to compare with.
    if (record.seed_valid == 1 || !context.provedWithSeed) return;
    // Either a typed current password or a requested change puts a password into the request.
    const bool passwordTravels = values.passwordText[0] != '\0' || values.changePassword == 1;
    if (!passwordTravels || !context.provedWithSeed(record.mac)) return;
    warnings.push_back({ChangeWarningKind::PlainPassword,
                        std::move(Message(text::kPlainPassword).Verbatim(FormatMac(record.mac)))});
}

}  // namespace

CatalogText ProbeMethodText(ProbeMethod method) {
    switch (method) {
        case ProbeMethod::Ping:
            return text::kProbePing;
        case ProbeMethod::NeighbourTable:
            return text::kProbeNeighbourTable;
        case ProbeMethod::Unavailable:
            break;
    }
    return text::kProbeNone;
}

std::vector<ChangeWarning> CheckChange(const ScanResponse& record,
                                       const ConfigureDialogValues& values,
                                       const ChangeContext& context) {
    std::vector<ChangeWarning> warnings;
    // 0.0.0.0 is an empty field: no address to give twice or to fit.
    const std::uint32_t address = values.ipAddress;
    if (address != 0) {
        CheckListed(record, address, context, warnings);
        CheckNetwork(record, address, context, warnings);
        const std::optional<std::uint32_t> mask =
            AsSent(values.subnetMask, record.sn_valid, record.sn);
        const std::optional<std::uint32_t> gateway =
            AsSent(values.gateway, record.gw_valid, record.gw);
        // An unknown mask leaves nothing to fit the address to, so this check is skipped; an
        // unknown gateway goes in as 0.
        if (mask) {
            for (Message& misfit : AddressPlanMisfits(address, *mask, gateway.value_or(0))) {
                warnings.push_back({ChangeWarningKind::AddressPlan, std::move(misfit)});
            }
        }
    }
    CheckPassword(record, values, context, warnings);
    return warnings;
}

// Has to follow CheckChange: a new check there that reads other modules' answers needs its
// condition here too.
bool CheckNeedsWholeScan(const ScanResponse& record, const ConfigureDialogValues& values,
                         bool passwordMayTravel) {
    // The listed check reads every module that reports the address.
    if (values.ipAddress != 0) return true;
    // The password check reads every answer of the module.
    return record.seed_valid != 1 && passwordMayTravel;
}

}  // namespace fl
