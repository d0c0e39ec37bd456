#include "private_netns.h"

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "child_process.h"

namespace fl::test {
namespace {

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
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
        if (::ioctl(fd, SIOCSIFFLAGS, &request) != 0) error = Failure("bringing lo up");
    }
    ::close(fd);
    return error;
}

// A veth end set up passes nothing until the kernel's link watch has seen its
// carrier and given it a queue, which can take a while on a busy machine:
// until then datagrams sent through it vanish although the send succeeded.
std::string WaitUntilRunning(const std::string& device) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return Failure("socket for reading device flags");
    ifreq request{};
    std::strncpy(request.ifr_name, device.c_str(), IFNAMSIZ - 1);
    std::string error = device + " never came up";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
        if (::ioctl(fd, SIOCGIFFLAGS, &request) != 0) {
            error = Failure("reading device flags");
            break;
        }
        if ((request.ifr_flags & IFF_RUNNING) != 0) {
            error.clear();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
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

std::string AddVethPair(const std::string& name, const std::string& address,
                        const std::string& peer, const std::string& peer_address) {
    const std::vector<std::vector<std::string>> steps = {
        {"ip", "link", "add", name, "type", "veth", "peer", "name", peer},
        {"ip", "addr", "add", address, "dev", name},
        {"ip", "addr", "add", peer_address, "dev", peer},
        {"ip", "link", "set", name, "up"},
        {"ip", "link", "set", peer, "up"},
    };
    for (const auto& step : steps) {
        if (std::string error = RunToSuccess(step); !error.empty()) return error;
    }
    // Both ends' addresses are local here: without this the kernel drops
    // what one end sends to the other as coming from a martian source.
    for (const std::string& end : {name, peer}) {
        std::ofstream("/proc/sys/net/ipv4/conf/" + end + "/accept_local") << "1\n";
    }
    for (const std::string& end : {name, peer}) {
        if (std::string error = WaitUntilRunning(end); !error.empty()) return error;
    }
    return {};
}

}  // namespace fl::test
