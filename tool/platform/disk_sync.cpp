#include "platform/disk_sync.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fl {

bool SyncToDisk(int fd, std::string& error) {
    while (fsync(fd) != 0) {
        if (errno == EINTR) continue;
        error = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace fl
