// Looks for a host that already holds an IPv4 address, before a module is
// given it: an ICMP echo through an unprivileged ping socket, or, where the
// system allows no ping socket to this user, the kernel's neighbour table
// after one datagram has made it resolve the address.
#pragma once

#include <chrono>
#include <cstdint>

#include "core/change_checks.h"

namespace fl {

// Waits at most timeout. Says which way was used; answered is false when the
// address can't be reached at all (no route, no neighbour).
ProbeReport ProbeAddress(std::uint32_t address, std::chrono::milliseconds timeout);

// The same by the neighbour table alone.
ProbeReport ProbeAddressByNeighbourTable(std::uint32_t address, std::chrono::milliseconds timeout);

}  // namespace fl
