// Why the DHCP server gave a module no address, in the user's language, for
// the window's notice line; in English as vemo dhcp prints it.
#pragma once

#include <QString>

#include "dhcp/dhcp_decision.h"

namespace fl {

// "no address for 02-1A-2B-3C-4D-05: REASON", translated.
QString DhcpRefusalText(const DhcpRefusal& refusal);

}  // namespace fl
