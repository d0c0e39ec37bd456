// Whether the kernel granted the library's sockets less receive buffer than
// the answers of a large segment arriving at once need, and what the user is
// told then: the limit to raise and the command that raises it.
#pragma once

#include <cstdint>
#include <string>

#include "core/message.h"

namespace fl {

// granted: what VEMO_GetReceiveBufferSize gave. 0 (no endpoint open) is not
// too small: there is nothing to receive on.
bool ReceiveBufferTooSmall(std::int32_t granted);

// One sentence for the user, naming the granted size, net.core.rmem_max and
// the command that raises it.
Message ReceiveBufferWarning(std::int32_t granted);

}  // namespace fl
