#include "settings/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

namespace fl {
namespace {

constexpr std::string_view kMagic = "KZT";
constexpr std::size_t kHeaderSize = 4;
// Longer than any address text; a stored text that fills it matches no adapter.
constexpr std::size_t kMaxStoredText = 255;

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

    std::string temporary = path.substr(0, slash + 1) + ".settings.dat.XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);  // O_EXCL, mode 0600
    if (fd < 0) return false;
    const bool written = WriteAll(fd, content) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable.
    const int dir = open(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

}  // namespace fl
