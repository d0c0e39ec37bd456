// Programs that a test runs as the unprivileged user nobody must lie where
// nobody can reach them. A clone in a home folder that only its owner may enter
// (Debian's adduser makes them 0700) holds the build where nobody can't exec.
#pragma once

#include <string>

namespace fl::test {

// path itself when nobody may execute it; otherwise a copy in this process's
// scratch folder (made 0755 on first use under /tmp, root's, and removed at
// exit), with the build's libvemo.so.2 copied beside it when path's folder has
// one, since the programs look for the library beside themselves. Throws
// std::runtime_error when no copy can be made.
std::string ProgramForNobody(const std::string& path);

// The same for a file that nobody must read (a library loaded by path).
std::string FileForNobody(const std::string& path);

}  // namespace fl::test
