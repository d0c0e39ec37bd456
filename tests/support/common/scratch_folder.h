// A folder of a test's own under /tmp, made 0700 (so only its owner, root in
// the net tests, may enter it) and removed with all it holds when the test is done.
#pragma once

#include <filesystem>
#include <string>

namespace fl::test {

class ScratchFolder {
  public:
    // /tmp/<prefix>-XXXXXX; path() is empty when it could not be made.
    explicit ScratchFolder(const std::string& prefix = "fl-test");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace fl::test
