// A folder of a test's own under /tmp, made 0700 (so only its owner, root in
// the net tests, may enter it) and removed with all it holds when the test is done.
// Its name carries the pid of the process that made it, so that folders left
// by a test process that was killed (a timeout) are removed by the next one.
#pragma once

#include <filesystem>
#include <string>

namespace fl::test {

class ScratchFolder {
  public:
    // /tmp/<prefix>-<pid>-XXXXXX; path() is empty when it could not be made.
    // First removes the folders of that prefix whose process no longer runs.
    explicit ScratchFolder(const std::string& prefix = "fl-test");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace fl::test
