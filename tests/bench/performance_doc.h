// The performance document (a run's copy of docs/performance.md in the build
// folder) holds sections by several benchmarks; each rewrites only its own
// "## " section and keeps the others as they are.
#pragma once

#include <string>

namespace bench {

// document with the section under heading (a whole "## ..." line) replaced by
// section, which starts with that heading line; appended when absent. A
// section ends where the next "# " or "## " line begins.
std::string WithSection(const std::string& document, const std::string& heading,
                        const std::string& section);

// Reads the file (absent: a new one with a title), replaces the section and
// writes it back through a temporary file renamed over it. Throws
// std::runtime_error when it can't.
void WriteSection(const std::string& path, const std::string& heading, const std::string& section);

}  // namespace bench
