// A child program started with an argument vector (never through a shell),
// optionally inside another network namespace and as the unprivileged user
// nobody, whose standard output is collected line by line.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fl::test {

inline constexpr unsigned kNobody = 65534;

struct SpawnOptions {
    // A file descriptor of the network namespace to run in; -1 keeps the
    // namespace of the calling thread.
    int netns_fd = -1;
    // Run as uid and gid 65534 with no supplementary groups, no capabilities
    // and no way to regain them (no_new_privs).
    bool as_nobody = false;
};

class ChildProcess {
  public:
    // Throws std::runtime_error when the child can't be started; a program
    // that can't be executed ends with exit code 127.
    ChildProcess(const std::vector<std::string>& argv, const SpawnOptions& options);
    ~ChildProcess();  // stops the child (see Stop)
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }

    // Lines of standard output so far, without their line ends.
    std::vector<std::string> Lines() const;
    std::string ErrorText() const;  // standard error so far

    // Waits until a line at index from or later satisfies match; gives its index.
    std::optional<std::size_t> WaitForLine(const std::function<bool(const std::string&)>& match,
                                           std::chrono::milliseconds limit, std::size_t from = 0);

    // Waits for the child to end: its exit code, or 128 + the signal that ended it.
    std::optional<int> WaitExit(std::chrono::milliseconds limit);

    // SIGTERM, then SIGKILL after a grace time; reaps the child and waits until
    // all its output is read. Safe to call more than once.
    int Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));

  private:
    void ReadOutput(int out_fd, int err_fd);
    bool Reap(bool block);

    pid_t pid_ = -1;
    std::optional<int> exit_code_;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    std::string partial_line_;
    std::string error_text_;
    bool output_closed_ = false;
};

struct RunResult {
    int exit_code = -1;  // 128 + signal when a signal ended it
    bool timed_out = false;
    std::vector<std::string> lines;
    std::string error_text;
};

// Runs a program to its end (killed after limit).
RunResult RunProgram(const std::vector<std::string>& argv, const SpawnOptions& options,
                     std::chrono::milliseconds limit = std::chrono::seconds(30));

}  // namespace fl::test
