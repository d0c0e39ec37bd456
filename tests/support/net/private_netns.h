// Moves the calling thread (and every thread and socket it creates later)
// into a network namespace of its own with only the loopback device, up, so
// a test may bind port 3250 and send without touching the machine's network.
#pragma once

#include <string>
#include <vector>

namespace fl::test {

// Gives an empty text on success, else why it could not be done (not root,
// or the kernel refused), for the caller to skip with.
std::string EnterPrivateNetworkNamespace();

// Adds a veth pair in the caller's namespace, both ends up with an address
// of the form "a.b.c.d/len", and lets each end take broadcasts whose source
// is the other end's (local) address. Gives an empty text on success.
std::string AddVethPair(const std::string& name, const std::string& address,
                        const std::string& peer, const std::string& peer_address);

}  // namespace fl::test
