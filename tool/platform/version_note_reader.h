// Reads the version note of a file of this product (see vemo/version_note.h)
// straight from the file, without loading it. Every offset in the file is
// checked against its size, so a damaged or foreign file just gives nothing.
#pragma once

#include <optional>
#include <string>

namespace fl {

struct VersionTexts {
    std::string fileVersion;
    std::string productVersion;
};

// The FileVersion and ProductVersion texts of the ELF64 file at path; nothing
// when the file can't be read, isn't ELF64 or has no well-formed note.
std::optional<VersionTexts> ReadVersionNote(const std::string& path);

// The absolute path of the running executable (/proc/self/exe); empty on failure.
std::string RunningExecutablePath();

// The folder an absolute file path lies in ("/" for a file in the root
// folder); empty for an empty or relative path, which names no folder to search.
std::string FolderOfAbsolutePath(const std::string& path);

// The folder of the running executable, as FolderOfAbsolutePath gives it;
// empty when the executable's path can't be read.
std::string RunningExecutableFolder();

}  // namespace fl
