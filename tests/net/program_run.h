// Running a program of this build from a test with something on its standard
// input: a pipe with given text, or a pseudo terminal that answers prompts.
// The child starts in the network namespace of the calling thread (inside a
// topology: its host namespace).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fl::test {

struct ProgramRun {
    int exit_code = -1;  // 128 + signal when a signal ended it
    bool timed_out = false;
    std::string out;  // standard output (on a terminal: everything it wrote there)
    std::string err;  // standard error (empty on a terminal)
};

// Runs argv with input on a pipe to its standard input (closed after input).
// whileRunning, when given, is called with the child's pid once it runs the program.
ProgramRun RunWithInput(const std::vector<std::string>& argv, const std::string& input,
                        std::chrono::milliseconds limit = std::chrono::seconds(30),
                        const std::function<void(pid_t)>& whileRunning = {});

// Runs argv with a new pseudo terminal as its standard input, output and error.
// For each (prompt, line) in turn: once the prompt has appeared in what the
// program wrote, the line and a line end are typed.
ProgramRun RunOnTerminal(const std::vector<std::string>& argv,
                         const std::vector<std::pair<std::string, std::string>>& answers,
                         std::chrono::milliseconds limit = std::chrono::seconds(30));

// The NUL-separated words of /proc/PID/cmdline or /proc/PID/environ.
std::string ProcText(pid_t pid, const char* file);

}  // namespace fl::test
