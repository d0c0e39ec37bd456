// Why an adapter's endpoint could not be opened, and how the user is told.
//
// The library only says that an endpoint failed. What stood in the way is
// asked of the system afterwards, so the user learns which adapter can't be
// used and what to do about it (close the other program, or the other
// instance of the tool, that holds the port).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/message.h"
#include "settings/adapter_choice.h"
#include "settings/adapter_settings.h"

namespace fl {

enum class AdapterTrouble {
    PortInUse,    // another socket holds UDP port 3250 on the adapter's address or device
    AddressGone,  // no interface holds the adapter's address (any more)
    Unknown,      // the port is free and the address is held
};

// Binds a socket to UDP port 3250 on address, tied to the interface that
// holds it (so this program's endpoints on other adapters don't count), and
// tells what stood in the way. The socket is closed again at once.
AdapterTrouble ProbeAdapterTrouble(const std::string& address);

using AdapterTroubleProbe = std::function<AdapterTrouble(const std::string& address)>;

// One line per adapter in outcome.failed, in list order: its name and address
// and what stood in the way.
std::vector<std::string> DescribeFailedAdapters(const AdapterSettings& settings,
                                                const AdapterChoiceOutcome& outcome,
                                                const AdapterTroubleProbe& probe);

// The adapters a scan goes out from, as "eth0 (10.0.0.1)", in list order:
// the chosen one or every listed one, less those whose endpoint failed.
std::vector<Message> ScannedAdapters(const AdapterSettings& settings,
                                     const AdapterChoiceOutcome& outcome);

// The window's one notice about the endpoints: which adapters can't be used
// and why, a line each, then once the hint at who may hold the port when it
// was in use on any; or that nothing can be scanned. No lines when every
// endpoint opened.
std::vector<Message> AdapterChoiceMessage(const AdapterSettings& settings,
                                          const AdapterChoiceOutcome& outcome,
                                          const AdapterTroubleProbe& probe);

}  // namespace fl
