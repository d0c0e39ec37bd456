/*
 * Runs a program as a child process and captures its standard output as lines and its standard
 * error as one text. The constructor forks; the child sets itself up in ExecChild, optionally in
 * another network namespace and as an unprivileged user, while the parent starts a thread running
 * ReadOutput. That thread fills the buffers under mutex_, where Lines, ErrorText and WaitForLine
 * read them. Reap collects the exit status once, and WaitExit and Stop build on it and join the
 * reader, so the output is complete when they report an exit.
 */
#include "child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace fl::test {
namespace {

// Between fork and exec the child may only make plain system calls: the
// parent has other threads, whose locks the child would inherit held.
[[noreturn]] void FailInChild(const char* step) {
    const char* reason = std::strerror(errno);
    const char prefix[] = "child set-up failed: ";
    [[maybe_unused]] ssize_t ignored = write(STDERR_FILENO, prefix, sizeof prefix - 1);
    ignored = write(STDERR_FILENO, step, std::strlen(step));
    ignored = write(STDERR_FILENO, ": ", 2);
    ignored = write(STDERR_FILENO, reason, std::strlen(reason));
    ignored = write(STDERR_FILENO, "\n", 1);
    // _exit skips the exit handlers and stdio buffers copied from the parent, which exit would run
    // and flush a second time.
    _exit(127);
}

void ExecChild(char* const* argv, const SpawnOptions& options, pid_t parent, int out_fd,
               int err_fd) {
    // Comes first because FailInChild reports through standard error. The copies made by dup2 lose
    // the close-on-exec flag and so survive execv.
    if (dup2(out_fd, STDOUT_FILENO) < 0 || dup2(err_fd, STDERR_FILENO) < 0) _exit(127);
    const int null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null_fd >= 0) dup2(null_fd, STDIN_FILENO);
    // Joining a namespace takes privileges, so it has to precede the change of user.
    if (options.netns_fd >= 0 && setns(options.netns_fd, CLONE_NEWNET) != 0) FailInChild("setns");
    if (options.as_nobody) {
        // Groups, then gid, then uid: after setuid the process may no longer change the other two.
        if (setgroups(0, nullptr) != 0) FailInChild("setgroups");
        if (setgid(kNobody) != 0) FailInChild("setgid");
        if (setuid(kNobody) != 0) FailInChild("setuid");
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) FailInChild("no_new_privs");
    }
    // Set after the change of user, which clears it: the child must not
    // outlive a test that crashed.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) FailInChild("pdeathsig");
    // If the parent died before the prctl call, no signal will come; the changed parent pid
    // reveals that.
    if (getppid() != parent) _exit(127);
    // The signal mask survives fork and exec, and an inherited block on SIGTERM would make Stop
    // wait out its grace period.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execv(argv[0], argv);
    FailInChild(argv[0]);
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const SpawnOptions& options) {
    if (argv.empty()) throw std::invalid_argument("no program to run");
    // execv wants writable strings. They are built before the fork so the child need not allocate,
    // and args must not change once the pointers are taken.
    std::vector<std::string> args = argv;
    std::vector<char*> arg_pointers;
    for (std::string& arg : args) arg_pointers.push_back(arg.data());
    arg_pointers.push_back(nullptr);

    int out_pipe[2];
    int err_pipe[2];
    // Setting close-on-exec at creation keeps a child forked by another thread from carrying the
    // write ends through its exec, which would hold back end of file.
    if (pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    if (pipe2(err_pipe, O_CLOEXEC) != 0) {
        close(out_pipe[0]);
        close(out_pipe[1]);
        throw std::runtime_error("pipe2 failed");
    }
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) ExecChild(arg_pointers.data(), options, parent, out_pipe[1], err_pipe[1]);
    // While the parent kept a write end open, the reader would never see end of file.
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (pid_ < 0) {
        close(out_pipe[0]);
        close(err_pipe[0]);
        throw std::runtime_error(std::string("fork failed: ") + std::strerror(errno));
    }
    reader_ = std::thread([this, out = out_pipe[0], err = err_pipe[0]] { ReadOutput(out, err); });
}

ChildProcess::~ChildProcess() { Stop(); }

// Owns and closes both read ends. Polling them together keeps the child from stalling on one full
// pipe while the other is being read.
void ChildProcess::ReadOutput(int out_fd, int err_fd) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    int open_count = 2;
    char buffer[65536];
    while (open_count > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);
                // poll ignores negative descriptors, so the finished pipe drops out.
                fds[i].fd = -1;
                --open_count;
                continue;
            }
            std::lock_guard lock(mutex_);
            const std::string_view chunk(buffer, static_cast<std::size_t>(n));
            if (i == 1) {
                error_text_ += chunk;
                continue;
            }
            // Lines may span reads: "ab\ncd" followed by "e\n" gives "ab" and "cde".
            for (char c : chunk) {
                if (c == '\n') {
                    lines_.push_back(std::move(partial_line_));
                    partial_line_.clear();
                } else {
                    partial_line_ += c;
                }
            }
            changed_.notify_all();
        }
    }
    std::lock_guard lock(mutex_);
    if (!partial_line_.empty()) lines_.push_back(std::move(partial_line_));
    output_closed_ = true;
    changed_.notify_all();
}

std::vector<std::string> ChildProcess::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::string ChildProcess::ErrorText() const {
    std::lock_guard lock(mutex_);
    return error_text_;
}

// Gives the index of the first match at or after from; pass that index plus one to search on.
// match runs with mutex_ held, which holds up the reader, so keep it short.
std::optional<std::size_t> ChildProcess::WaitForLine(
    const std::function<bool(const std::string&)>& match, std::chrono::milliseconds limit,
    std::size_t from) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::unique_lock lock(mutex_);
    for (;;) {
        for (std::size_t i = from; i < lines_.size(); ++i) {
            if (match(lines_[i])) return i;
        }
        from = std::max(from, lines_.size());
        // Tested after the scan so that the last lines are still looked at.
        if (output_closed_) return std::nullopt;
        if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) {
            // Lines may have arrived just as the time ran out.
            for (std::size_t i = from; i < lines_.size(); ++i) {
                if (match(lines_[i])) return i;
            }
            return std::nullopt;
        }
    }
}

// A pid can be collected only once, so the result is cached. Death by signal 9 becomes 137.
bool ChildProcess::Reap(bool block) {
    if (exit_code_) return true;
    int status = 0;
    const pid_t done = waitpid(pid_, &status, block ? 0 : WNOHANG);
    if (done != pid_) return false;
    exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

std::optional<int> ChildProcess::WaitExit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!Reap(false)) {
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (reader_.joinable()) reader_.join();
    return exit_code_;
}

int ChildProcess::Stop(std::chrono::milliseconds grace) {
    // Once reaped, the pid may belong to another process, so no signal is sent.
    if (pid_ > 0 && !Reap(false)) {
        kill(pid_, SIGTERM);
        if (!WaitExit(grace)) {
            kill(pid_, SIGKILL);
            Reap(true);
        }
    }
    if (reader_.joinable()) reader_.join();
    return exit_code_.value_or(-1);
}

RunResult RunProgram(const std::vector<std::string>& argv, const SpawnOptions& options,
                     std::chrono::milliseconds limit) {
    ChildProcess child(argv, options);
    RunResult result;
    const auto code = child.WaitExit(limit);
    result.timed_out = !code.has_value();
    // After a timeout this is the code from stopping the child, such as 143 for SIGTERM; timed_out
    // tells the cases apart.
    result.exit_code = code ? *code : child.Stop(std::chrono::milliseconds(200));
    result.lines = child.Lines();
    result.error_text = child.ErrorText();
    return result;
}

}  // namespace fl::test
