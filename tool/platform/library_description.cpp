#include "platform/library_description.h"

#include "platform/library_binding.h"
#include "platform/version_note_reader.h"

namespace fl {

std::string DescribeLibraryFile(const std::string& path) {
    const std::string name = kLibraryFileName;
    if (path.empty()) return name + " not found";
    const std::optional<VersionTexts> note = ReadVersionNote(path);
    if (!note) return name + " at " + path + ", without a readable version";
    return name + " " + note->fileVersion + " at " + path;
}

}  // namespace fl
