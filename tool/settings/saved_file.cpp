#include "settings/saved_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

namespace fl {
namespace {

// The characters mkostemp puts in place of the Xs of a temporary name.
constexpr std::size_t kRandomChars = 6;
// How long a save waits for another one in the same folder before it goes
// ahead without removing leftovers.
constexpr std::chrono::milliseconds kFolderLockWait(500);

bool CreateFolders(const std::string& folder) {
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at != folder.size() && folder[at] != '/') continue;
        const std::string prefix = folder.substr(0, at);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat info {};
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Whether name is prefix followed by the six characters mkostemp chose.
bool IsTemporaryName(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + kRandomChars || name.substr(0, prefix.size()) != prefix) {
        return false;
    }
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// The system drops the lock when its holder ends, crash included. Gives false
// when another holder kept it for the whole wait.
bool LockFolder(int dir) {
    const auto deadline = std::chrono::steady_clock::now() + kFolderLockWait;
    while (flock(dir, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Called with the folder locked: every save writes its temporary file under
// the lock, so none of those found is still being written.
void RemoveLeftovers(int dir, std::string_view prefix) {
    const int listing = dup(dir);
    if (listing < 0) return;
    DIR* entries = fdopendir(listing);
    if (entries == nullptr) {
        close(listing);
        return;
    }
    std::vector<std::string> leftovers;
    while (const dirent* entry = readdir(entries)) {
        if (!IsTemporaryName(entry->d_name, prefix)) continue;
        struct stat info {};
        if (fstatat(dir, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
            leftovers.emplace_back(entry->d_name);
        }
    }
    closedir(entries);
    for (const std::string& name : leftovers) unlinkat(dir, name.c_str(), 0);
}

bool WriteAll(int fd, const std::string& bytes) {
    // One write of the whole content; a short write counts as a failure.
    ssize_t written;
    do {
        written = write(fd, bytes.data(), bytes.size());
    } while (written < 0 && errno == EINTR);
    return written == static_cast<ssize_t>(bytes.size());
}

}  // namespace

std::optional<std::size_t> ReadSavedFile(const std::string& path, char* out, std::size_t capacity) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return std::nullopt;
    }
    std::size_t total = 0;
    while (total < capacity) {
        const ssize_t got = read(fd, out + total, capacity - total);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        total += static_cast<std::size_t>(got);
    }
    close(fd);
    return total;
}

bool ReplaceSavedFile(const std::string& path, const std::string& bytes) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 == path.size()) return false;
    const std::string folder = path.substr(0, slash);
    if (!folder.empty() && !CreateFolders(folder)) return false;

    // Appended piece by piece: g++ 12 at -O3 takes "." + std::string + "." for an
    // overlapping copy (-Wrestrict).
    std::string prefix(1, '.');
    prefix.append(path, slash + 1);
    prefix += '.';
    const int dir = open(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0 && LockFolder(dir)) RemoveLeftovers(dir, prefix);

    std::string temporary = path.substr(0, slash + 1) + prefix + std::string(kRandomChars, 'X');
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);  // O_EXCL, mode 0600
    bool saved = fd >= 0;
    if (saved) {
        const bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
        const bool closed = close(fd) == 0;
        saved = written && closed && rename(temporary.c_str(), path.c_str()) == 0;
        if (!saved) unlink(temporary.c_str());
    }
    if (dir >= 0) {
        // Makes the rename itself durable; closing drops the lock.
        if (saved) fsync(dir);
        close(dir);
    }
    return saved;
}

}  // namespace fl
