// The checks run after the configure dialog's own input rules and before a
// request is sent: could the change give an address twice, leave the module
// unreachable, or hand its password to an impostor? Each finding is a warning
// the user may override; the window asks, vemo refuses without --force.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/configure_request.h"
#include "core/message.h"
#include "vemo/vemo.h"

namespace fl {

// How an address was looked for on the network.
enum class ProbeMethod {
    Ping,            // an ICMP echo through an unprivileged ping socket
    NeighbourTable,  // ping sockets not allowed: the kernel's neighbour table
    Unavailable,     // neither could be used
};

struct ProbeReport {
    bool answered = false;
    ProbeMethod method = ProbeMethod::Unavailable;
    // Why the address could not be looked for at all (no descriptor left, no
    // memory); empty when the probe ran. Nobody answering a probe that never
    // ran proves nothing, so such a report fails the check.
    std::string failure;
};

// "ping", "the neighbour table", "no probe": for the messages.
CatalogText ProbeMethodText(ProbeMethod method);

// Looks for a host holding an address (network byte order not used: the first
// dotted number is the most significant byte).
using AddressProbe = std::function<ProbeReport(std::uint32_t address)>;

enum class ChangeWarningKind {
    HeldByListedModule,  // another listed module reports the new address
    AnswersOnNetwork,    // something answered at the new address
    NotChecked,          // the network could not be asked about the new address
    AddressPlan,         // address, mask and gateway don't fit together
    PlainPassword,       // a password in plain text to a MAC that proved with a seed before
};

struct ChangeWarning {
    ChangeWarningKind kind;
    Message text;  // one line, for people
};

struct ChangeContext {
    // Every module listed now, the target among them or not.
    std::vector<ScanResponse> listed;
    // Whether an answer with a seed came from this MAC before (this session
    // or the change journal).
    std::function<bool(const MacAddress&)> provedWithSeed;
    // Run only when the address changes (the module itself would answer at
    // its own); empty: not probed.
    AddressProbe probe;
    // Listed modules that leave their address before this change is sent (an
    // earlier request of the same run): their address counts as free. Empty:
    // every listed module stays where it is.
    std::function<bool(const MacAddress&)> movesAwayFirst;
};

// Every warning for sending values to the module of record, in the order
// listed module, network, address plan, password.
std::vector<ChangeWarning> CheckChange(const ScanResponse& record,
                                       const ConfigureDialogValues& values,
                                       const ChangeContext& context);

// Whether CheckChange needs every answer of a scan's window for the values
// sent to the module of record, rather than only the answers up to that
// module's own: another module may report the address the values carry, and a
// later answer of the module with a seed makes a password in plain text
// suspect. passwordMayTravel: a password or a new one may be sent.
bool CheckNeedsWholeScan(const ScanResponse& record, const ConfigureDialogValues& values,
                         bool passwordMayTravel);

}  // namespace fl
