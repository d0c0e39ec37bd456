// What is wrong with a listed module, worked out from its answer, the other
// listed answers and this computer's adapters alone: no traffic is sent for it.
// The window marks the rows with it and `vemo scan --check` prints it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/message.h"
#include "vemo/vemo.h"

namespace fl {

// One IPv4 address of one of this computer's adapters, with its mask.
struct AdapterSubnet {
    std::string name;  // the interface, e.g. eth1
    std::uint32_t address = 0;
    std::uint32_t mask = 0;
};

struct FindingContext {
    std::vector<AdapterSubnet> adapters;
    // Whether the internal DHCP server answers at the moment.
    bool dhcpServerOn = false;
};

enum class FindingKind {
    Reachable,             // the address lies in an adapter's subnet (not a problem)
    NotReachable,          // in no adapter's subnet
    DuplicateAddress,      // another listed module has the same address
    WaitingForAddress,     // DHCP on, no address yet
    NoAddress,             // DHCP off or unknown, and no address
    InvalidMask,           // not a run of ones followed by zeros, or 0.0.0.0
    NetworkAddress,        // the address is its subnet's network address
    BroadcastAddress,      // the address is its subnet's broadcast address
    GatewayOutsideSubnet,  // the gateway can't be reached from the module's subnet
};

struct Finding {
    FindingKind kind;
    Message text;  // one line, for people
    // False only for Reachable: the one finding that says nothing is wrong.
    [[nodiscard]] bool IsProblem() const { return kind != FindingKind::Reachable; }
    friend bool operator==(const Finding&, const Finding&) = default;
};

// A short fixed name per kind, for scripts: "reachable", "not-reachable", ...
const char* FindingKindName(FindingKind kind);

// The other listed modules that report a module's IP address: the first few
// named, all counted. Any host can answer with one address for thousands of
// MACs; naming them all would grow each row's text, and the texts of all rows
// together with the square of their number.
constexpr std::size_t kNamedSameAddress = 4;
struct SameAddress {
    std::vector<MacAddress> named;  // at most kNamedSameAddress, in order of arrival
    std::size_t count = 0;          // named or not
    [[nodiscard]] bool empty() const { return count == 0; }
};

// The findings of one module.
std::vector<Finding> ModuleFindings(const ScanResponse& module, const SameAddress& sameAddress,
                                    const FindingContext& context);

// The findings of every module, in the order of modules; duplicates are found
// across the whole list.
std::vector<std::vector<Finding>> FindingsOfAll(const std::vector<ScanResponse>& modules,
                                                const FindingContext& context);

// One line per finding, each "MAC IP kind: text" and ended by a line feed.
std::string FormatFindingLines(const ScanResponse& module, const std::vector<Finding>& findings);

// Whether any of the findings is a problem.
bool AnyProblem(const std::vector<Finding>& findings);

// "a.b.c.d/n" of the subnet address and mask lie in; the mask as dotted text
// when it is no run of ones.
std::string FormatSubnet(std::uint32_t address, std::uint32_t mask);

// The number of leading ones when mask is a run of ones followed by zeros, else -1.
int PrefixLength(std::uint32_t mask);

}  // namespace fl
