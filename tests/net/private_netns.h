// Moves the calling thread (and every thread and socket it creates later)
// into a network namespace of its own with only the loopback device, up, so
// a test may bind port 3250 and send without touching the machine's network.
#pragma once

#include <string>

namespace test_net {

// Gives an empty text on success, else why it could not be done (not root,
// or the kernel refused), for the caller to skip with.
std::string EnterPrivateNetworkNamespace();

}  // namespace test_net
