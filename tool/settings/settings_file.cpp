#include "settings/settings_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

namespace fl {
namespace {

constexpr std::string_view kMagic = "KZT";
constexpr std::size_t kHeaderSize = 4;
// Longer than any address text; a stored text that fills it matches no adapter.
constexpr std::size_t kMaxStoredText = 255;
// A save writes a temporary file of this name (mkostemp fills the Xs) and
// renames it over the settings file; a save cut short leaves it behind.
constexpr std::string_view kTemporaryPrefix = ".settings.dat.";
constexpr std::string_view kTemporaryPattern = ".settings.dat.XXXXXX";
// How long a save waits for another one in the same folder before it goes
// ahead without removing leftovers.
constexpr std::chrono::milliseconds kFolderLockWait(500);

// Reads at most out.size() bytes of a regular file; nothing else is opened
// for reading (a FIFO would block, a device could be endless).
std::optional<std::size_t> ReadBounded(const std::string& path,
                                       std::array<char, kHeaderSize + kMaxStoredText + 1>& out) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return std::nullopt;
    }
    std::size_t total = 0;
    while (total < out.size()) {
        const ssize_t got = read(fd, out.data() + total, out.size() - total);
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

bool CreateFolders(const std::string& folder) {
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at != folder.size() && folder[at] != '/') continue;
        const std::string prefix = folder.substr(0, at);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat info {};
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsTemporaryName(std::string_view name) {
    if (name.size() != kTemporaryPattern.size() ||
        name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix) {
        return false;
    }
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(kTemporaryPrefix.size()),
                       name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Saves in one folder take turns through a lock on the folder, which the
// system drops when its holder ends, crash included. Gives false when another
// holder kept it for the whole wait.
bool LockFolder(int dir) {
    const auto deadline = std::chrono::steady_clock::now() + kFolderLockWait;
    while (flock(dir, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Removes the temporary files of saves that never finished. Called with the
// folder locked: every save writes its temporary file under the lock, so none
// of those found is still being written.
void RemoveLeftovers(int dir) {
    const int listing = dup(dir);
    if (listing < 0) return;
    DIR* entries = fdopendir(listing);
    if (entries == nullptr) {
        close(listing);
        return;
    }
    std::vector<std::string> leftovers;
    while (const dirent* entry = readdir(entries)) {
        if (!IsTemporaryName(entry->d_name)) continue;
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

bool LoadSettings(AdapterSettings& settings, const std::string& path) {
    settings.useSpecificAdapter = false;
    if (path.empty()) return false;
    std::array<char, kHeaderSize + kMaxStoredText + 1> content{};
    const std::optional<std::size_t> size = ReadBounded(path, content);
    if (!size || *size < kHeaderSize + 1 ||
        std::string_view(content.data(), kMagic.size()) != kMagic) {
        return false;
    }
    const std::string_view rest(content.data() + kHeaderSize, *size - kHeaderSize);
    const std::string_view text = rest.substr(0, rest.find('\0'));
    if (text.empty()) return true;

    settings.useSpecificAdapter = true;
    if (text.size() > kMaxStoredText) return true;
    const std::uint32_t count = std::min(settings.adapterCount, kMaxAdapters);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (settings.adapters[i].address == text) {
            settings.adapterIndex = static_cast<std::int32_t>(i);
            break;
        }
    }
    return true;
}

bool SaveSettings(const AdapterSettings& settings, const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 == path.size()) return false;
    const std::string folder = path.substr(0, slash);
    if (!folder.empty() && !CreateFolders(folder)) return false;

    std::string content(kMagic);
    content.push_back('\0');
    if (settings.useSpecificAdapter) {
        const std::string& address = settings.ChosenAddress();
        content.append(address.data(), std::min(address.size(), kMaxStoredText));
    }

    const int dir = open(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0 && LockFolder(dir)) RemoveLeftovers(dir);

    std::string temporary = path.substr(0, slash + 1) + std::string(kTemporaryPattern);
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);  // O_EXCL, mode 0600
    bool saved = fd >= 0;
    if (saved) {
        const bool written = WriteAll(fd, content) && fsync(fd) == 0;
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
