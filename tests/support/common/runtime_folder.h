// Qt wants a runtime folder (XDG_RUNTIME_DIR); without one, as under sudo or
// in CI, it makes /tmp/runtime-<user> and leaves it behind, and the next run
// of another user warns about it. A Qt program of the tests holds one of
// these for its whole run instead: a scratch folder of its own, only when the
// variable is unset.
#pragma once

#include <stdlib.h>

#include <optional>

#include "scratch_folder.h"

namespace fl::test {

class RuntimeFolder {
  public:
    RuntimeFolder() {
        if (getenv("XDG_RUNTIME_DIR") != nullptr) return;
        folder_.emplace("fl-runtime");
        if (!folder_->path().empty()) setenv("XDG_RUNTIME_DIR", folder_->path().c_str(), 1);
    }

  private:
    std::optional<ScratchFolder> folder_;
};

}  // namespace fl::test
