// How the programs' version lines name the discovery library they use.
#pragma once

#include <string>

namespace fl {

// "libvemo.so.2 2.1.1.1 at PATH" with the FileVersion from the file's version
// note (read without loading it); "libvemo.so.2 not found" for an empty path;
// "libvemo.so.2 at PATH, without a readable version" when the note is missing.
std::string DescribeLibraryFile(const std::string& path);

// "libvemo.so.2 2.1.1.1 loaded from PATH": the file at path checked and bound
// as a command binds it, its DllGetVersion asked, and unbound again; or what
// kept it from loading (not found, version, entry points).
std::string DescribeLoadedLibrary(const std::string& path);

}  // namespace fl
