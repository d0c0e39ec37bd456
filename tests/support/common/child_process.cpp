#include "child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "nobody_reach.h"

namespace fl::test {
namespace {

// The descriptors and names the child needs, all set up before fork.
struct ChildSetup {
    // Points into strings owned by the constructor; the child sees its own copy of them after
    // fork.
    char* const* argv = nullptr;
    // When false the child is still forked, so that the failure shows as exit code 127 with a
    // message instead of an exception.
    bool found = true;  // argv[0] names a program (a name without '/' was found on PATH)
    int stdin_fd = -1;  // -1: /dev/null
    int stdout_fd = -1;
    int stderr_fd = -1;
    const char* terminal = nullptr;  // the pseudo terminal's path, for all three
    // Taken before fork, so the child can tell whether its parent has already gone.
    pid_t parent = -1;
};

// A failed write is dropped: the child has no other channel to report on.
void WriteInChild(const char* text) {
    [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
}

// Between fork and exec the child may only make plain system calls: the
// parent has other threads, whose locks the child would inherit held.
[[noreturn]] void FailInChild(const char* step, const char* reason) {
    WriteInChild("child set-up failed: ");
    WriteInChild(step);
    WriteInChild(": ");
    WriteInChild(reason);
    WriteInChild("\n");
    // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
    // otherwise run or be flushed a second time.
    _exit(127);
}

// Reads errno, so it must directly follow the call that failed.
[[noreturn]] void FailInChild(const char* step) { FailInChild(step, std::strerror(errno)); }

// Puts the prepared descriptors on 0, 1 and 2. A duplicate made by dup2 has no close-on-exec flag,
// so it lasts into the program while the original pipe ends close at exec.
void ConnectStandardFiles(const ChildSetup& setup) {
    if (setup.terminal != nullptr) {
        // A new session without a terminal: the first terminal it opens becomes its own.
        if (setsid() < 0) _exit(127);
        const int terminal = open(setup.terminal, O_RDWR);
        if (terminal < 0) _exit(127);
        for (int fd = 0; fd < 3; ++fd) {
            if (dup2(terminal, fd) < 0) _exit(127);
        }
        // open may itself have returned 0, 1 or 2 if that number was free; closing it then would
        // undo the connection. A higher number is a spare that would stay open in the program.
        if (terminal > 2) close(terminal);
        return;
    }
    if (dup2(setup.stdout_fd, STDOUT_FILENO) < 0 || dup2(setup.stderr_fd, STDERR_FILENO) < 0) {
        // Exits without a message, since standard error may not lead to the reader yet.
        _exit(127);
    }
    const int input =
        setup.stdin_fd >= 0 ? setup.stdin_fd : open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (input >= 0) dup2(input, STDIN_FILENO);
}

// The order matters. Standard files come first so that later failures reach the collected error
// text, and entering the namespace comes before the change of user because it needs privileges
// that nobody lacks.
[[noreturn]] void ExecChild(const ChildSetup& setup, const SpawnOptions& options) {
    ConnectStandardFiles(setup);
    if (options.netns_fd >= 0 && setns(options.netns_fd, CLONE_NEWNET) != 0) FailInChild("setns");
    if (options.as_nobody) {
        // Groups, then gid, then uid: once setuid has given up root, the other two calls would be
        // refused.
        if (setgroups(0, nullptr) != 0) FailInChild("setgroups");
        if (setgid(kNobody) != 0) FailInChild("setgid");
        if (setuid(kNobody) != 0) FailInChild("setuid");
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) FailInChild("no_new_privs");
    }
    // Set after the change of user, which clears it: the child must not
    // outlive a test that crashed.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) FailInChild("pdeathsig");
    // The death signal covers only a parent that dies after prctl. If it died between fork and
    // that call, getppid now names another process and the child leaves by itself. Linux ties the
    // signal to the thread that forked, so that thread must outlive the child.
    if (getppid() != setup.parent) _exit(127);
    sigset_t none;
    sigemptyset(&none);
    // A blocked signal mask survives exec; with SIGTERM still blocked, Stop would have to wait out
    // its grace time and use SIGKILL.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);  // the test itself ignores it (see WriteInput)
    if (!setup.found) FailInChild(setup.argv[0], "not found on PATH");
    // execv does no search of its own, as the path is already resolved, and it returns only on
    // failure, with the reason in errno.
    execv(setup.argv[0], setup.argv);
    FailInChild(setup.argv[0]);
}

// The program a name without '/' stands for, looked up on PATH as a shell
// would; nothing when there is none.
std::optional<std::string> ProgramPath(const std::string& name) {
    // A name with a slash is passed on unchecked; if it can't be run, execv reports that in the
    // child.
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    const std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        // The end of the string closes the last folder just as a colon would. For "/a::/b" the
        // ends are 2, 3 and 6, giving "/a", an empty folder and "/b".
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        // An empty entry means the current folder, so a PATH that is set but empty looks up
        // "./name" rather than the default folders.
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (end == folders.size()) return std::nullopt;
        start = end + 1;
    }
}

void CloseAll(std::initializer_list<int> fds) {
    for (int fd : fds) {
        // -1 marks a descriptor that was not opened, so callers can list all of theirs whatever
        // the mode or the stage reached.
        if (fd >= 0) close(fd);
    }
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const SpawnOptions& options) {
    if (argv.empty()) throw std::invalid_argument("no program to run");
    std::vector<std::string> args = argv;
    ChildSetup setup;
    if (const std::optional<std::string> path = ProgramPath(args[0])) {
        args[0] = options.as_nobody ? ProgramForNobody(*path) : *path;
    } else {
        setup.found = false;
    }
    std::vector<char*> arg_pointers;
    for (std::string& arg : args) arg_pointers.push_back(arg.data());
    arg_pointers.push_back(nullptr);
    setup.argv = arg_pointers.data();

    // The write end of started closes when the child runs the program
    // (close-on-exec) or gives up.
    int started[2] = {-1, -1};
    int out_pipe[2] = {-1, -1};
    int err_pipe[2] = {-1, -1};
    int in_pipe[2] = {-1, -1};
    int terminal = -1;
    std::string terminal_path;
    const auto fail = [&](const std::string& what) {
        CloseAll({started[0], started[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1],
                  in_pipe[0], in_pipe[1], terminal, stop_reader_[0], stop_reader_[1]});
        throw std::runtime_error(what + ": " + std::strerror(errno));
    };
    if (pipe2(started, O_CLOEXEC) != 0 || pipe2(stop_reader_, O_CLOEXEC) != 0) fail("pipe2");
    if (options.input == StandardInput::kTerminal) {
        terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) {
            fail("no pseudo terminal");
        }
        terminal_path = ptsname(terminal);
        setup.terminal = terminal_path.c_str();
    } else {
        if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) fail("pipe2");
        if (options.input == StandardInput::kPipe && pipe2(in_pipe, O_CLOEXEC) != 0) {
            fail("pipe2");
        }
        setup.stdin_fd = in_pipe[0];
        setup.stdout_fd = out_pipe[1];
        setup.stderr_fd = err_pipe[1];
    }
    setup.parent = getpid();
    pid_ = fork();
    if (pid_ == 0) ExecChild(setup, options);
    if (pid_ < 0) fail("fork");
    CloseAll({started[1], out_pipe[1], err_pipe[1], in_pipe[0]});
    char ignored;
    while (read(started[0], &ignored, 1) < 0 && errno == EINTR) {
    }
    close(started[0]);

    int out_fd = out_pipe[0];
    int err_fd = err_pipe[0];
    input_fd_ = in_pipe[1];
    if (terminal >= 0) {
        // The reader owns a descriptor of its own, so closing the input never
        // hangs the terminal up under it.
        out_fd = fcntl(terminal, F_DUPFD_CLOEXEC, 0);
        input_fd_ = terminal;
    }
    reader_ = std::thread([this, out_fd, err_fd] { ReadOutput(out_fd, err_fd); });
}

// Stop joins the reader, which still uses the members of this object; destroying a std::thread
// that is still joinable would end the test program.
ChildProcess::~ChildProcess() {
    Stop();
    CloseInput();
}

void ChildProcess::ReadOutput(int out_fd, int err_fd) {
    pollfd fds[3] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}, {stop_reader_[0], POLLIN, 0}};
    int open_count = (out_fd >= 0 ? 1 : 0) + (err_fd >= 0 ? 1 : 0);
    char buffer[65536];
    while (open_count > 0) {
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[2].revents != 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) {  // a terminal gives EIO once the child's side is closed
                close(fds[i].fd);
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
            const std::size_t scanned = output_.size();
            output_ += chunk;
            for (std::size_t at = output_.find('\n', scanned); at != std::string::npos;
                 at = output_.find('\n', at + 1)) {
                lines_.push_back(output_.substr(line_start_, at - line_start_));
                line_start_ = at + 1;
            }
            changed_.notify_all();
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (fds[i].fd >= 0) close(fds[i].fd);
    }
    std::lock_guard lock(mutex_);
    if (line_start_ < output_.size()) lines_.push_back(output_.substr(line_start_));
    line_start_ = output_.size();
    output_closed_ = true;
    changed_.notify_all();
}

std::vector<std::string> ChildProcess::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::string ChildProcess::Output() const {
    std::lock_guard lock(mutex_);
    return output_;
}

std::string ChildProcess::ErrorText() const {
    std::lock_guard lock(mutex_);
    return error_text_;
}

// match runs with mutex_ held, so it must not call Lines, Output or another method that locks it.
std::optional<std::size_t> ChildProcess::WaitForLine(
    const std::function<bool(const std::string&)>& match, std::chrono::milliseconds limit,
    std::size_t from) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::unique_lock lock(mutex_);
    for (;;) {
        for (std::size_t i = from; i < lines_.size(); ++i) {
            if (match(lines_[i])) return i;
        }
        // Lines already rejected are not tested again; a from beyond the present end is kept as it
        // is.
        from = std::max(from, lines_.size());
        if (output_closed_) return std::nullopt;
        if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) {
            // A line may have arrived just as the time ran out, so the new ones get a last look.
            for (std::size_t i = from; i < lines_.size(); ++i) {
                if (match(lines_[i])) return i;
            }
            return std::nullopt;
        }
    }
}

// from is not moved forward as in WaitForLine, since the text may arrive in two pieces: after
// "Pass" alone, a search for "Password: " must still start before it. A match at 0 would then give
// 10.
std::optional<std::size_t> ChildProcess::WaitForOutput(std::string_view text,
                                                       std::chrono::milliseconds limit,
                                                       std::size_t from) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::unique_lock lock(mutex_);
    for (;;) {
        const std::size_t at = output_.find(text, from);
        if (at != std::string::npos) return at + text.size();
        if (output_closed_) return std::nullopt;
        if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) {
            const std::size_t late = output_.find(text, from);
            if (late == std::string::npos) return std::nullopt;
            return late + text.size();
        }
    }
}

// Blocks until everything is written. The reader thread empties the output pipes meanwhile, so a
// child that answers while it is being fed doesn't stall on a full pipe.
bool ChildProcess::WriteInput(std::string_view text) {
    // A child that ended before reading its input must fail the write, not
    // end the test with SIGPIPE.
    static const bool sigpipe_ignored = signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    (void)sigpipe_ignored;
    if (input_fd_ < 0) return false;
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(input_fd_, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // write may take just a part, so the next round continues after it.
        written += static_cast<std::size_t>(n);
    }
    return true;
}

void ChildProcess::CloseInput() {
    if (input_fd_ < 0) return;
    close(input_fd_);
    input_fd_ = -1;
}

// A child can be reaped once, so its result is kept and later calls return at once. After that the
// pid may belong to another process and must not be signalled.
bool ChildProcess::Reap(bool block) {
    if (exit_code_) return true;
    int status = 0;
    const pid_t done = waitpid(pid_, &status, block ? 0 : WNOHANG);
    if (done != pid_) return false;
    // An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 137.
    exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

std::optional<int> ChildProcess::WaitExit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!Reap(false)) {
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    FinishReading();
    return exit_code_;
}

void ChildProcess::FinishReading() {
    if (!reader_.joinable()) return;
    {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, kOutputLimit, [this] { return output_closed_; })) {
            error_text_ += "\n(the output was still open " + std::to_string(kOutputLimit.count()) +
                           " s after the program ended: a process it started holds it)\n";
            const char stop = 1;
            (void)!write(stop_reader_[1], &stop, 1);
        }
    }
    reader_.join();
    CloseAll({stop_reader_[0], stop_reader_[1]});
    stop_reader_[0] = stop_reader_[1] = -1;
}

int ChildProcess::Stop(std::chrono::milliseconds grace) {
    if (pid_ > 0 && !Reap(false)) {
        kill(pid_, SIGTERM);
        if (!WaitExit(grace)) {
            kill(pid_, SIGKILL);
            Reap(true);
        }
    }
    FinishReading();
    return exit_code_.value_or(-1);
}

namespace {

// Takes a point in time, not a duration, so that time spent on starting and feeding the child
// counts towards the limit.
RunResult Finish(ChildProcess& child, std::chrono::steady_clock::time_point deadline) {
    RunResult result;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    const auto code = child.WaitExit(std::max(left, std::chrono::milliseconds(0)));
    result.timed_out = !code.has_value();
    // A child cut off here reports how it ended after Stop, for example 143 for SIGTERM, signal
    // 15.
    result.exit_code = code ? *code : child.Stop(std::chrono::milliseconds(200));
    // Read after the reader has been joined, so nothing is still on its way.
    result.out = child.Output();
    result.lines = child.Lines();
    result.error_text = child.ErrorText();
    return result;
}

}  // namespace

RunResult RunProgram(const std::vector<std::string>& argv, const SpawnOptions& options,
                     std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    ChildProcess child(argv, options);
    return Finish(child, deadline);
}

std::string RunToSuccess(const std::vector<std::string>& argv, const SpawnOptions& options,
                         std::chrono::milliseconds limit) {
    const RunResult result = RunProgram(argv, options, limit);
    if (result.exit_code == 0) return {};
    std::string command;
    for (const std::string& arg : argv) command += arg + " ";
    // Checked first, because the exit code would then just show the signal sent by Stop.
    if (result.timed_out) return command + "did not end in time";
    return command + "failed (" + std::to_string(result.exit_code) + "): " + result.error_text;
}

RunResult RunWithInput(const std::vector<std::string>& argv, const std::string& input,
                       std::chrono::milliseconds limit,
                       const std::function<void(pid_t)>& whileRunning) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    ChildProcess child(argv, {.input = StandardInput::kPipe});
    if (whileRunning) whileRunning(child.pid());
    child.WriteInput(input);
    // Without this, a program that reads to the end of its input would wait until the limit.
    child.CloseInput();
    return Finish(child, deadline);
}

RunResult RunOnTerminal(const std::vector<std::string>& argv,
                        const std::vector<std::pair<std::string, std::string>>& answers,
                        std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    ChildProcess child(argv, {.input = StandardInput::kTerminal});
    // Moves past each prompt found, so a repeated prompt must appear anew: after "Password: " at 0
    // the next search starts at 10.
    std::size_t searchFrom = 0;
    for (const auto& [prompt, line] : answers) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        const std::optional<std::size_t> after = child.WaitForOutput(prompt, left, searchFrom);
        // A missing prompt ends the typing, but the run is still finished and its output returned.
        if (!after) break;
        searchFrom = *after;
        child.WriteInput(line + "\n");
    }
    return Finish(child, deadline);
}

// Reads to the end of the stream, since files under /proc report no useful size. A process that
// has gone gives an empty text.
std::string ProcText(pid_t pid, const char* file) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace fl::test
