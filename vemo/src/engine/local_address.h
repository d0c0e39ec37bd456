// Which network device holds a local IPv4 address.
#pragma once

#include <netinet/in.h>

#include <optional>

namespace vemo {

// The index of the first device, in the kernel's order, that holds address.
// Asked of the kernel itself: the name getifaddrs gives an alias address is
// its label ("eth0:1"), which names no device and can't tie a socket.
std::optional<unsigned int> DeviceHoldingAddress(in_addr address);

}  // namespace vemo
