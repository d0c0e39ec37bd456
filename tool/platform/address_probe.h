// Looks for a host that already holds an IPv4 address, before a module is
// given it: an ICMP echo through an unprivileged ping socket, or, where the
// system allows no ping socket to this user, the kernel's neighbour table
// after one datagram has made it resolve the address.
#pragma once

#include <chrono>
#include <cstdint>

#include "core/change_checks.h"

namespace fl {

// What a failed socket() for a ping socket means. NotAllowed: this user may
// not ping, or the kernel has no ping sockets; the neighbour table is asked
// instead. CouldNotRun: anything else (no descriptor left, no memory), after
// which asking the neighbour table would need a socket just the same.
enum class PingSocketError { NotAllowed, CouldNotRun };
PingSocketError ClassifyPingSocketError(int error);

// Waits at most timeout. Says which way was used; answered is false when the
// address can't be reached at all (no route, no neighbour). A probe that could
// not run says why in failure.
ProbeReport ProbeAddress(std::uint32_t address, std::chrono::milliseconds timeout);

// The same by the neighbour table alone.
ProbeReport ProbeAddressByNeighbourTable(std::uint32_t address, std::chrono::milliseconds timeout);

}  // namespace fl
