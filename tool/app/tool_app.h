// The program's start-up: reads the command line, runs the main window
// modally and, in hand-off mode, sends the selection to the calling program.
#pragma once

namespace fl {

class CToolApp {
  public:
    // Runs the whole program inside the QApplication that already exists and
    // gives the exit code. argv is the command line as the program got it.
    int InitInstance(int argc, const char* const* argv);
};

}  // namespace fl
