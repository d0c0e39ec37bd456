/*
 * Unshares the caller's network namespace and then sets lo up through two ioctls, turning the
 * first step that fails into text and giving an empty string when each step worked.
 */
#include "private_netns.h"

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace test_net {
namespace {

// Reads errno, so it has to run before any other call that may change it, close() included.
std::string Failure(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

std::string BringLoopbackUp() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return Failure("socket for the loopback device");
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    std::string error;
    if (::ioctl(fd, SIOCGIFFLAGS, &request) != 0) {
        error = Failure("reading the flags of lo");
    } else {
        // SIOCSIFFLAGS replaces the whole flag word, so IFF_UP is added to the flags just read.
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
        if (::ioctl(fd, SIOCSIFFLAGS, &request) != 0) error = Failure("bringing lo up");
    }
    ::close(fd);
    return error;
}

}  // namespace

std::string EnterPrivateNetworkNamespace() {
    if (::geteuid() != 0) {
        return "needs root to create a network namespace of its own (CI runs as root)";
    }
    if (::unshare(CLONE_NEWNET) != 0) return Failure("unshare(CLONE_NEWNET)");
    return BringLoopbackUp();
}

}  // namespace test_net
