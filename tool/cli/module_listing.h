// The scan's modules as a table for people, with the tool's seven columns
// and cell texts; JSON and CSV are written by core/module_export.h.
#pragma once

#include <string>
#include <vector>

#include "cli/library_session.h"

namespace fl::cli {

using fl::ModuleTexts;

// The tool's column headings over its cell texts, columns padded to their
// widest text.
std::string FormatModuleTable(const std::vector<ListedModule>& modules,
                              ModuleTexts texts = ModuleTexts::Shown);

}  // namespace fl::cli
