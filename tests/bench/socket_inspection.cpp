/*
 * Recognises sockets by what the kernel reports about them. The search walks /proc/self/fd and
 * tests each number; the descriptors it finds can go to the sampler, whose thread keeps its peak
 * in a local variable and publishes it as it ends. That peak may be read only once Stop() has
 * joined the thread.
 */
#include "socket_inspection.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <linux/sock_diag.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "vemo/vemo.h"

namespace bench {
namespace {

bool IsEndpointOn(int fd, const std::string& device) {
    struct stat status {};
    // Comes first because the number may name a file or a pipe.
    if (fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode)) return false;
    int type = 0;
    socklen_t length = sizeof type;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_DGRAM)
        return false;
    sockaddr_in local{};
    length = sizeof local;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
        local.sin_family != AF_INET || ntohs(local.sin_port) != VEMO_PORT) {
        return false;
    }
    char tied[IFNAMSIZ] = {};
    length = sizeof tied;
    if (getsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, tied, &length) != 0) return false;
    // A socket tied to no device leaves the name empty, so it matches no named device.
    return device == tied;
}

}  // namespace

std::uint32_t QueuedBytes(int fd) noexcept {
    std::uint32_t values[SK_MEMINFO_VARS] = {};
    socklen_t length = sizeof values;
    if (getsockopt(fd, SOL_SOCKET, SO_MEMINFO, values, &length) != 0) return 0;
    return values[SK_MEMINFO_RMEM_ALLOC];
}

std::vector<int> EndpointSockets(const std::string& device) {
    std::vector<int> found;
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr) return found;
    while (const dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // "." and ".." fail the number test; the listing's own descriptor is left out because
        // closedir ends it.
        if (end == entry->d_name || *end != '\0' || fd == dirfd(dir)) continue;
        if (IsEndpointOn(static_cast<int>(fd), device)) found.push_back(static_cast<int>(fd));
    }
    closedir(dir);
    // readdir promises no order; after sorting, FindEndpointSocket gives the lowest descriptor.
    std::sort(found.begin(), found.end());
    return found;
}

std::optional<int> FindEndpointSocket(const std::string& device) {
    const std::vector<int> found = EndpointSockets(device);
    if (found.empty()) return std::nullopt;
    return found.front();
}

int ReceiveBufferOf(int fd) {
    int size = 0;
    socklen_t length = sizeof size;
    getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, &length);
    return size;
}

ReceiveQueueSampler::ReceiveQueueSampler(std::vector<int> fds) : fds_(std::move(fds)) {
    thread_ = std::thread([this] {
        std::uint32_t peak = 0;
        while (!stop_.load(std::memory_order_acquire)) {
            // Summed within one pass: 3,000 bytes on one socket and 5,000 on the other count as
            // 8,000.
            std::uint32_t queued = 0;
            for (const int fd : fds_) queued += QueuedBytes(fd);
            peak = std::max(peak, queued);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        peak_bytes_ = peak;
    });
}

ReceiveQueueSampler::~ReceiveQueueSampler() { Stop(); }

void ReceiveQueueSampler::Stop() {
    // A second call, as from the destructor, finds nothing to join. The join also makes the
    // thread's plain write of peak_bytes_ visible to the caller.
    stop_.store(true, std::memory_order_release);
    if (thread_.joinable()) thread_.join();
}

}  // namespace bench
