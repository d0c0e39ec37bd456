#include "scratch_folder.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>

namespace fl::test {
namespace {

namespace fs = std::filesystem;

// The pid in a name /tmp/<prefix>-<pid>-XXXXXX, or 0 when the name has none.
pid_t PidInName(std::string_view name, std::string_view prefix) {
    if (name.substr(0, prefix.size()) != prefix || name.size() <= prefix.size() + 1 ||
        name[prefix.size()] != '-') {
        return 0;
    }
    name.remove_prefix(prefix.size() + 1);
    pid_t pid = 0;
    std::size_t digits = 0;
    for (; digits < name.size() && name[digits] >= '0' && name[digits] <= '9'; ++digits) {
        if (pid > 10'000'000) return 0;  // above any pid: not one of ours
        pid = pid * 10 + (name[digits] - '0');
    }
    return digits > 0 && digits < name.size() && name[digits] == '-' ? pid : 0;
}

void RemoveStaleFolders(const std::string& prefix) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/tmp", error)) {
        const pid_t pid = PidInName(entry.path().filename().string(), prefix);
        // Running, or another user's process (EPERM): not stale.
        if (pid <= 0 || kill(pid, 0) == 0 || errno != ESRCH) continue;
        std::error_code ignored;
        fs::remove_all(entry.path(), ignored);  // another user's: left as it is
    }
}

}  // namespace

ScratchFolder::ScratchFolder(const std::string& prefix) {
    RemoveStaleFolders(prefix);
    std::string pattern = "/tmp/" + prefix + "-" + std::to_string(getpid()) + "-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace fl::test
