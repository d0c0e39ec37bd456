#include "nobody_reach.h"

#include <grp.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "child_process.h"

namespace fl::test {
namespace {

namespace fs = std::filesystem;

// Asked of the kernel as nobody, so that every folder's bits, owners and ACLs count.
bool NobodyMayAccess(const std::string& path, int mode) {
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Only plain system calls between fork and exit: other threads may hold locks.
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
        _exit(access(path.c_str(), mode) == 0 ? 0 : 1);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The scratch folder of this process: one subfolder per source folder, so that
// programs of the same name from different builds and their libraries don't mix.
class ScratchCopies {
  public:
    ~ScratchCopies() {
        std::error_code ignored;
        if (!root_.empty()) fs::remove_all(root_, ignored);
    }

    std::string CopyOf(const fs::path& source) {
        std::lock_guard lock(mutex_);
        const fs::path folder = FolderFor(source.parent_path());
        const fs::path copy = folder / source.filename();
        if (!fs::exists(copy)) Copy(source, copy);
        const fs::path library = source.parent_path() / "libvemo.so.2";
        if (fs::exists(library) && !fs::exists(folder / library.filename())) {
            Copy(library, folder / library.filename());
        }
        return copy.string();
    }

  private:
    static void Copy(const fs::path& from, const fs::path& to) {
        fs::copy_file(from, to);  // follows a link, as the loader would
        fs::permissions(to, fs::perms(0755));
    }

    fs::path FolderFor(const fs::path& source_folder) {
        if (root_.empty()) {
            std::string pattern = "/tmp/fl-nobody-XXXXXX";
            if (mkdtemp(pattern.data()) == nullptr) {
                throw std::runtime_error("can't make a scratch folder under /tmp");
            }
            root_ = pattern;
            fs::permissions(root_, fs::perms(0755));
        }
        auto [at, added] = folders_.try_emplace(source_folder, fs::path());
        if (added) {
            at->second = root_ / std::to_string(folders_.size());
            fs::create_directory(at->second);
            fs::permissions(at->second, fs::perms(0755));
        }
        return at->second;
    }

    std::mutex mutex_;
    fs::path root_;
    std::map<fs::path, fs::path> folders_;
};

std::string Reachable(const std::string& path, int mode) {
    if (NobodyMayAccess(path, mode)) return path;
    static ScratchCopies copies;
    return copies.CopyOf(fs::absolute(path));
}

}  // namespace

std::string ProgramForNobody(const std::string& path) { return Reachable(path, X_OK); }

std::string FileForNobody(const std::string& path) { return Reachable(path, R_OK); }

}  // namespace fl::test
