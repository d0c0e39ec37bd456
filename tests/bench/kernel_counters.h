// The kernel's UDP counters of the calling thread's network namespace
// (/proc/thread-self/net/snmp): where datagrams were dropped on arrival.
#pragma once

#include <cstdint>

namespace bench {

// Datagrams dropped so far because a socket's receive buffer was full
// (RcvbufErrors); 0 when the file can't be read.
std::uint64_t ReadReceiveBufferErrors();

}  // namespace bench
