/*
 * Creates the folder with mkdtemp, which fills in the pattern's X's in place, and deletes it
 * recursively on destruction, ignoring errors.
 */
#include "scratch_folder.h"

#include <stdlib.h>

#include <system_error>

namespace fl::test {

ScratchFolder::ScratchFolder(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace fl::test
