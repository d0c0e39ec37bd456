#include "core/module_findings.h"

#include <unordered_map>

#include "core/module_cells.h"
#include "core/strings.h"

namespace fl {
namespace {

// An address counts only when it was reported and isn't 0.0.0.0. Grouping, findings and printed
// lines all ask here, so they agree on which modules have one.
bool HasAddress(const ScanResponse& m) { return m.ip_valid != 0 && m.ip != 0; }

bool InSubnet(std::uint32_t address, std::uint32_t subnetAddress, std::uint32_t mask) {
    return (address & mask) == (subnetAddress & mask);
}

Message AdapterText(const AdapterSubnet& adapter) {
    return std::move(Message(text::kNameWithTwoDetails)
                         .Verbatim(adapter.name)
                         .Verbatim(FormatAddress(adapter.address))
                         .Verbatim(FormatSubnet(adapter.address, adapter.mask)));
}

// The subnet the module believes it is in, or its address alone when its mask can't be used.
std::string ModuleSubnetText(const ScanResponse& m) {
    if (m.sn_valid != 0 && PrefixLength(m.sn) > 0) return FormatSubnet(m.ip, m.sn);
    return FormatAddress(m.ip);
}

void AddReachability(const ScanResponse& m, const FindingContext& context,
                     std::vector<Finding>& findings) {
    std::vector<Message> through;
    for (const AdapterSubnet& adapter : context.adapters) {
        if (PrefixLength(adapter.mask) < 0 || !InSubnet(m.ip, adapter.address, adapter.mask))
            continue;
        through.push_back(AdapterText(adapter));
    }
    if (!through.empty()) {
        findings.push_back(
            {FindingKind::Reachable,
             std::move(Message(text::kReachableThrough).Sentence(JoinedList(through)))});
        return;
    }
    std::vector<Message> adapters;
    for (const AdapterSubnet& adapter : context.adapters) {
        adapters.push_back(std::move(Message(text::kNameWithDetail)
                                         .Verbatim(FormatSubnet(adapter.address, adapter.mask))
                                         .Verbatim(adapter.name)));
    }
    Message notReachable(text::kNotReachable);
    notReachable.Verbatim(ModuleSubnetText(m));
    if (adapters.empty()) {
        notReachable.Sentence(Message(text::kNoIpv4Adapter));
    } else {
        notReachable.Sentence(JoinedList(adapters));
    }
    findings.push_back({FindingKind::NotReachable, std::move(notReachable)});
}

Message AboutAddresses(CatalogText pattern, std::uint32_t first, const std::string& second) {
    return std::move(Message(pattern).Verbatim(FormatAddress(first)).Verbatim(second));
}

void AddMaskAndGateway(const ScanResponse& m, std::vector<Finding>& findings) {
    if (m.sn_valid == 0) return;
    const int prefix = PrefixLength(m.sn);
    if (prefix <= 0) {
        findings.push_back(
            {FindingKind::InvalidMask,
             std::move(Message(text::kMaskCantBeRight).Verbatim(FormatAddress(m.sn)))});
        return;
    }
    // A /31 or /32 has no network or broadcast address of its own.
    if (prefix <= 30) {
        const std::uint32_t network = m.ip & m.sn;
        const std::uint32_t broadcast = network | ~m.sn;
        if (m.ip == network) {
            findings.push_back(
                {FindingKind::NetworkAddress,
                 AboutAddresses(text::kNetworkAddress, m.ip, FormatSubnet(m.ip, m.sn))});
        } else if (m.ip == broadcast) {
            findings.push_back(
                {FindingKind::BroadcastAddress,
                 AboutAddresses(text::kBroadcastAddress, m.ip, FormatSubnet(m.ip, m.sn))});
        }
    }
    // 0.0.0.0 is no gateway at all, which is fine on a segment of its own.
    if (m.gw_valid != 0 && m.gw != 0 && !InSubnet(m.gw, m.ip, m.sn)) {
        findings.push_back(
            {FindingKind::GatewayOutsideSubnet,
             AboutAddresses(text::kGatewayOutsideSubnet, m.gw, FormatSubnet(m.ip, m.sn))});
    }
}

}  // namespace

const char* FindingKindName(FindingKind kind) {
    switch (kind) {
        case FindingKind::Reachable:
            return "reachable";
        case FindingKind::NotReachable:
            return "not-reachable";
        case FindingKind::DuplicateAddress:
            return "duplicate-address";
        case FindingKind::WaitingForAddress:
            return "waiting-for-address";
        case FindingKind::NoAddress:
            return "no-address";
        case FindingKind::InvalidMask:
            return "invalid-mask";
        case FindingKind::NetworkAddress:
            return "network-address";
        case FindingKind::BroadcastAddress:
            return "broadcast-address";
        case FindingKind::GatewayOutsideSubnet:
            return "gateway-outside-subnet";
    }
    // Reached only by a value that is none of the enumerators. The switch has no default, so a
    // compiler can warn when a new kind gets no name.
    return "unknown";
}

int PrefixLength(std::uint32_t mask) {
    const std::uint32_t hostBits = ~mask;
    // The host part must be a run of ones from bit 0: 2^k - 1.
    if ((hostBits & (hostBits + 1)) != 0) return -1;
    int prefix = 0;
    for (std::uint32_t bits = mask; (bits & 0x80000000u) != 0; bits <<= 1) ++prefix;
    return prefix;
}

std::string FormatSubnet(std::uint32_t address, std::uint32_t mask) {
    const int prefix = PrefixLength(mask);
    if (prefix < 0) return FormatAddress(address & mask) + "/" + FormatAddress(mask);
    return FormatAddress(address & mask) + "/" + std::to_string(prefix);
}

std::vector<Finding> ModuleFindings(const ScanResponse& m, const SameAddress& sameAddress,
                                    const FindingContext& context) {
    std::vector<Finding> findings;
    if (!HasAddress(m)) {
        if (m.dhcp_valid != 0 && m.dhcp == 1) {
            findings.push_back({FindingKind::WaitingForAddress,
                                Message(context.dhcpServerOn ? text::kWaitingForAddress
                                                             : text::kWaitingForAddressServerOff)});
        } else {
            findings.push_back({FindingKind::NoAddress, Message(text::kNoAddressReported)});
        }
        return findings;
    }
    AddReachability(m, context, findings);
    if (!sameAddress.empty()) {
        std::vector<Message> named;
        for (const MacAddress& mac : sameAddress.named)
            named.push_back(VerbatimMessage(FormatMac(mac)));
        Message others = JoinedList(named);
        if (sameAddress.count > sameAddress.named.size()) {
            others = std::move(Message(text::kAndMore)
                                   .Sentence(std::move(others))
                                   .Number(static_cast<std::int64_t>(sameAddress.count -
                                                                     sameAddress.named.size())));
        }
        findings.push_back(
            {FindingKind::DuplicateAddress, std::move(Message(text::kSameAddress)
                                                          .Verbatim(FormatAddress(m.ip))
                                                          .Sentence(std::move(others)))});
    }
    AddMaskAndGateway(m, findings);
    return findings;
}

std::vector<std::vector<Finding>> FindingsOfAll(const std::vector<ScanResponse>& modules,
                                                const FindingContext& context) {
    // Holds list indices by address, filled in a pass of its own so that a module also sees
    // duplicates that come after it in the list.
    std::unordered_map<std::uint32_t, std::vector<std::size_t>> byAddress;
    for (std::size_t i = 0; i < modules.size(); ++i) {
        if (HasAddress(modules[i])) byAddress[modules[i].ip].push_back(i);
    }
    std::vector<std::vector<Finding>> all;
    all.reserve(modules.size());
    for (std::size_t i = 0; i < modules.size(); ++i) {
        SameAddress others;
        if (HasAddress(modules[i])) {
            const std::vector<std::size_t>& group = byAddress[modules[i].ip];
            // The group includes module i itself, so it is never empty here and the subtraction
            // can't wrap.
            others.count = group.size() - 1;
            // Stops once enough others are named, so a huge group costs at most five steps per
            // module: four names and the module itself. If indices 0, 2 and 7 share an address,
            // module 2 gets a count of 2 and names 0 and 7.
            for (std::size_t k = 0; k < group.size() && others.named.size() < kNamedSameAddress;
                 ++k) {
                if (group[k] != i) others.named.push_back(modules[group[k]].mac);
            }
        }
        all.push_back(ModuleFindings(modules[i], others, context));
    }
    return all;
}

std::string FormatFindingLines(const ScanResponse& module, const std::vector<Finding>& findings) {
    const std::string prefix = FormatMac(module.mac) + " " +
                               (HasAddress(module) ? FormatAddress(module.ip) : kNotAvailable) +
                               " ";
    std::string lines;
    for (const Finding& finding : findings) {
        lines += prefix + FindingKindName(finding.kind) + ": " + finding.text.English() + "\n";
    }
    return lines;
}

// An empty list gives false, and so does one holding only Reachable.
bool AnyProblem(const std::vector<Finding>& findings) {
    for (const Finding& finding : findings) {
        if (finding.IsProblem()) return true;
    }
    return false;
}

}  // namespace fl
