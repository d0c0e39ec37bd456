// The one way tests start programs: a child program started with an argument
// vector (never through a shell; a name without '/' is looked up on PATH),
// optionally inside another network namespace and as the unprivileged user
// nobody, with its standard input empty, fed through a pipe or a pseudo
// terminal, and its output collected as text and line by line.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace fl::test {

inline constexpr unsigned kNobody = 65534;

enum class StandardInput {
    kNone,      // /dev/null
    kPipe,      // a pipe the test writes with WriteInput and closes with CloseInput
    kTerminal,  // a new pseudo terminal, also standard output and error and the
                // child's controlling terminal; WriteInput types on it
};

struct SpawnOptions {
    // A file descriptor of the network namespace to run in; -1 keeps the
    // namespace of the calling thread.
    int netns_fd = -1;
    // Run as uid and gid 65534 with no supplementary groups, no capabilities
    // and no way to regain them (no_new_privs); a program that nobody can't
    // reach where it lies runs from a copy (see ProgramForNobody).
    bool as_nobody = false;
    StandardInput input = StandardInput::kNone;
};

class ChildProcess {
  public:
    // Returns once the child runs the program. Throws std::runtime_error when
    // the child can't be started; a program that can't be executed ends with
    // exit code 127 and says why on standard error.
    ChildProcess(const std::vector<std::string>& argv, const SpawnOptions& options);
    ~ChildProcess();  // stops the child (see Stop)
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }

    // Lines of standard output so far, without their line ends.
    std::vector<std::string> Lines() const;
    // Standard output so far as written (on a terminal: everything written there).
    std::string Output() const;
    std::string ErrorText() const;  // standard error so far

    // Waits until a line at index from or later satisfies match; gives its index.
    std::optional<std::size_t> WaitForLine(const std::function<bool(const std::string&)>& match,
                                           std::chrono::milliseconds limit, std::size_t from = 0);
    // Waits until text appears in the output at offset from or later (a
    // prompt need not end its line); gives the offset just past it.
    std::optional<std::size_t> WaitForOutput(std::string_view text, std::chrono::milliseconds limit,
                                             std::size_t from = 0);

    // Writes to the pipe or terminal of StandardInput::kPipe or kTerminal;
    // false when the child no longer reads.
    bool WriteInput(std::string_view text);
    // Closes the pipe of StandardInput::kPipe: the child reads its end.
    void CloseInput();

    // Waits for the child to end: its exit code, or 128 + the signal that ended it.
    std::optional<int> WaitExit(std::chrono::milliseconds limit);

    // SIGTERM, then SIGKILL after a grace time; reaps the child and waits until
    // all its output is read (at most kOutputLimit after it ended: a process it
    // started may hold its output open, which error text then says). Safe to
    // call more than once.
    static constexpr std::chrono::seconds kOutputLimit{5};
    int Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));

  private:
    void ReadOutput(int out_fd, int err_fd);
    void FinishReading();
    bool Reap(bool block);

    pid_t pid_ = -1;
    int input_fd_ = -1;
    std::optional<int> exit_code_;
    std::thread reader_;
    int stop_reader_[2] = {-1, -1};  // a pipe: written when the reader must give up
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::string output_;
    std::vector<std::string> lines_;
    std::size_t line_start_ = 0;  // where the line being written begins in output_
    std::string error_text_;
    bool output_closed_ = false;
};

struct RunResult {
    int exit_code = -1;  // 128 + signal when a signal ended it
    bool timed_out = false;
    std::string out;                 // standard output (on a terminal: everything written there)
    std::vector<std::string> lines;  // out line by line, without line ends
    std::string error_text;          // standard error (empty on a terminal)
};

// Runs a program to its end (killed after limit).
RunResult RunProgram(const std::vector<std::string>& argv, const SpawnOptions& options = {},
                     std::chrono::milliseconds limit = std::chrono::seconds(30));

// Runs a program to its end as RunProgram does; an empty text when it exited
// with 0, else the command and what it wrote on standard error.
std::string RunToSuccess(const std::vector<std::string>& argv, const SpawnOptions& options = {},
                         std::chrono::milliseconds limit = std::chrono::seconds(30));

// Runs a program with input on a pipe to its standard input, closed after
// input. whileRunning, when given, is called with the child's pid once it runs
// the program and before any input is written.
RunResult RunWithInput(const std::vector<std::string>& argv, const std::string& input,
                       std::chrono::milliseconds limit = std::chrono::seconds(30),
                       const std::function<void(pid_t)>& whileRunning = {});

// Runs a program on a new pseudo terminal. For each (prompt, line) in turn:
// once the prompt has appeared in what the program wrote, the line and a line
// end are typed.
RunResult RunOnTerminal(const std::vector<std::string>& argv,
                        const std::vector<std::pair<std::string, std::string>>& answers,
                        std::chrono::milliseconds limit = std::chrono::seconds(30));

// The NUL-separated words of /proc/PID/cmdline or /proc/PID/environ.
std::string ProcText(pid_t pid, const char* file);

}  // namespace fl::test
