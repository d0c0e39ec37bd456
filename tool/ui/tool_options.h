// What a start of the tool may choose apart from its defaults: tests point the
// main window at a stand-in library and answer its message boxes themselves.
#pragma once

#include <string>

#include "core/change_checks.h"
#include "ui/message_box.h"

namespace fl {

struct ToolOptions {
    // The library file to bind, as an absolute path; empty: the one beside
    // the program, else the installed one (see ResolveLibraryPath).
    std::string libraryPath;
    // Takes every message in place of its box; empty: the boxes are shown.
    MessageAnswerer answerMessage;
    // Looks for a host holding an address before a module is given it; empty:
    // a ping, or the neighbour table (platform/address_probe.h).
    AddressProbe probeAddress;
};

}  // namespace fl
