/*
 * Both functions put a failure into the returned text instead of reporting an error.
 * DescribeLibraryFile just reads the file, while DescribeLoadedLibrary loads it and runs its code.
 */
#include "platform/library_description.h"

#include "platform/library_binding.h"
#include "platform/version_note_reader.h"
#include "vemo/vemo.h"

namespace fl {

std::string DescribeLibraryFile(const std::string& path) {
    const std::string name = kLibraryFileName;
    if (path.empty()) return name + " not found";
    const std::optional<VersionTexts> note = ReadVersionNote(path);
    if (!note) return name + " at " + path + ", without a readable version";
    return name + " " + note->fileVersion + " at " + path;
}

std::string DescribeLoadedLibrary(const std::string& path) {
    const std::string name = kLibraryFileName;
    if (path.empty()) return name + " not found";
    char fileVersion[256] = "";
    // Checked before loading, so a file of the wrong version is never loaded. The check fails
    // alike for a wrong and an unreadable version; the second read tells them apart.
    if (!CheckLibraryVersion(path)) {
        return ReadLibraryFileVersion(path, fileVersion)
                   ? name + " " + fileVersion + " at " + path + ", but 2.1 is needed"
                   : name + " at " + path + ", without a readable version";
    }
    LibraryBinding binding;
    if (!BindLibrary(path, binding)) {
        return name + " at " + path + " can't be loaded or lacks an entry point";
    }
    DllVersionInfo info{};
    // Set before the call, as a DllGetVersion caller states the size of its structure.
    info.size = sizeof info;
    (void)binding.getVersion(&info);
    // The numbers are already in info, so the library can go.
    UnbindLibrary(binding);
    return name + " " + std::to_string(info.major) + "." + std::to_string(info.minor) + "." +
           std::to_string(info.build) + "." + std::to_string(info.platform) + " loaded from " +
           path;
}

}  // namespace fl
