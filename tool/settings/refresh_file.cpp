#include "settings/refresh_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace fl {
namespace {

constexpr std::string_view kKey = "refresh=";
// Longer than any valid content, so a longer file is seen as one.
constexpr std::size_t kMaxRead = 32;

bool InChoice(int seconds) {
    return seconds >= kMinRefreshSeconds && seconds <= kMaxRefreshSeconds;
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

}  // namespace

std::string EncodeRefreshPeriod(int seconds) {
    return std::string(kKey) + std::to_string(InChoice(seconds) ? seconds : 0) + "\n";
}

int DecodeRefreshPeriod(std::string_view bytes) {
    if (bytes.substr(0, kKey.size()) != kKey || bytes.empty() || bytes.back() != '\n') return 0;
    const std::string_view digits = bytes.substr(kKey.size(), bytes.size() - kKey.size() - 1);
    // No sign, no blanks, no leading zero: only what the encoder writes.
    if (digits.empty() || digits.size() > 4 || (digits.size() > 1 && digits[0] == '0')) return 0;
    int seconds = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return 0;
        seconds = seconds * 10 + (c - '0');
    }
    return InChoice(seconds) ? seconds : 0;
}

int LoadRefreshPeriod(const std::string& path) {
    if (path.empty()) return 0;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return 0;
    struct stat info {};
    std::array<char, kMaxRead> content{};
    std::size_t total = 0;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        while (total < content.size()) {
            const ssize_t got = read(fd, content.data() + total, content.size() - total);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            total += static_cast<std::size_t>(got);
        }
    }
    close(fd);
    return DecodeRefreshPeriod(std::string_view(content.data(), total));
}

bool SaveRefreshPeriod(int seconds, const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 == path.size()) return false;
    const std::string folder = path.substr(0, slash);
    if (!folder.empty() && !CreateFolders(folder)) return false;
    const std::string content = EncodeRefreshPeriod(seconds);
    std::string temporary = path + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);  // O_EXCL, mode 0600
    if (fd < 0) return false;
    ssize_t written;
    do {
        written = write(fd, content.data(), content.size());
    } while (written < 0 && errno == EINTR);
    const bool synced = written == static_cast<ssize_t>(content.size()) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!synced || !closed || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    const int dir = open(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);  // makes the rename itself durable
        close(dir);
    }
    return true;
}

}  // namespace fl
