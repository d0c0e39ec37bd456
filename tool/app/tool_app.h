// The program's start-up: reads the command line, runs the main window
// modally and, in hand-off mode, sends the selection to the calling program.
#pragma once

#include "platform/library_binding.h"
#include "ui/tool_options.h"

namespace fl {

class CToolApp {
  public:
    static constexpr int kExitOk = 0;
    static constexpr int kExitNoDisplay = 1;
    // The library was missing, of the wrong version or lacked an export: the
    // window said so and ended with Cancel. A calling program can tell.
    static constexpr int kExitLibraryUnusable = 2;

    // library: the binding the main window fills while it runs; options are
    // handed to the window as they are.
    explicit CToolApp(LibraryBinding& library, ToolOptions options = {});

    // Runs the whole program inside the QApplication that already exists and
    // gives the exit code. argv is the command line as the program got it.
    int InitInstance(int argc, const char* const* argv);

  private:
    LibraryBinding& library_;
    ToolOptions options_;
};

}  // namespace fl
