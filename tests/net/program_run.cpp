/*
 * Starts a child with fork and execv, collects what it writes until it ends or a deadline passes,
 * and turns its wait status into one exit code. Both runners go the same way: the argument
 * pointers are built before the fork, Drain reads the output, and Reap waits for the child and
 * kills it when time is up. They differ in the input: one writes a fixed text to a pipe, the other
 * types an answer on a pseudo terminal whenever Drain reports new output.
 */
#include "program_run.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fl::test {
namespace {

using Clock = std::chrono::steady_clock;

// The pointers borrow the strings' own storage, so argv must outlive the result. The closing null
// is how execv finds the end of the list.
std::vector<char*> ArgvPointers(const std::vector<std::string>& argv) {
    std::vector<char*> pointers;
    for (const std::string& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// Follows the shell's convention: exit(3) gives 3, a death by SIGKILL (9) gives 128 + 9 = 137.
int ExitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Reads what the descriptors give until both ended or the deadline passed;
// onOutput sees the first descriptor's text after each read.
bool Drain(int first, int second, std::string& firstText, std::string& secondText,
           Clock::time_point deadline, const std::function<void()>& onOutput) {
    int fds[2] = {first, second};
    std::string* texts[2] = {&firstText, &secondText};
    while (fds[0] >= 0 || fds[1] >= 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // The cast cuts to whole milliseconds, so less than one left already counts as passed.
        // This also keeps a negative timeout, which would wait forever, from reaching poll.
        if (left.count() <= 0) return false;
        pollfd polled[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
        // A signal may interrupt poll; the next round works out the remaining time afresh.
        if (poll(polled, 2, static_cast<int>(left.count())) < 0) continue;
        for (int i = 0; i < 2; ++i) {
            // An ended descriptor is -1, which poll skips, so the other one can go on alone.
            if (fds[i] < 0 || polled[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t got = read(fds[i], buffer, sizeof buffer);
            if (got <= 0) {  // a pty master gives EIO once the child closed it
                fds[i] = -1;
                continue;
            }
            texts[i]->append(buffer, static_cast<std::size_t>(got));
            if (i == 0 && onOutput) onOutput();
        }
    }
    return true;
}

int Reap(pid_t pid, Clock::time_point deadline, bool& timedOut) {
    int status = 0;
    // waitpid gives 0 while the child still runs. After the kill a blocking waitpid collects it,
    // so no zombie stays and the status tells of the signal.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            timedOut = true;
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        usleep(5000);
    }
    return ExitCodeOf(status);
}

}  // namespace

ProgramRun RunWithInput(const std::vector<std::string>& argv, const std::string& input,
                        std::chrono::milliseconds limit,
                        const std::function<void(pid_t)>& whileRunning) {
    int in[2], out[2], err[2], exec[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0 ||
        pipe2(exec, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    std::vector<char*> args = ArgvPointers(argv);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        execv(args[0], args.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    close(exec[1]);
    // The end of the exec pipe closes when the program runs (close-on-exec).
    char ignored;
    // The parent's own write end had to be closed first, or this read would never see the end. A
    // failed execv ends it too, through _exit(127).
    while (read(exec[0], &ignored, 1) < 0 && errno == EINTR) {
    }
    close(exec[0]);
    if (whileRunning) whileRunning(pid);

    // Without this, writing to a child that has already closed its input would kill the test
    // process; now write fails and the loop stops. The setting holds for the whole process.
    signal(SIGPIPE, SIG_IGN);
    std::size_t written = 0;
    while (written < input.size()) {
        const ssize_t n = write(in[1], input.data() + written, input.size() - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    close(in[1]);

    ProgramRun run;
    const auto deadline = Clock::now() + limit;
    run.timed_out = !Drain(out[0], err[0], run.out, run.err, deadline, {});
    close(out[0]);
    close(err[0]);
    bool timedOut = false;
    // After a timeout in Drain there is no second wait of full length: Reap gets the present
    // moment as its deadline.
    run.exit_code = Reap(pid, run.timed_out ? Clock::now() : deadline, timedOut);
    run.timed_out = run.timed_out || timedOut;
    return run;
}

ProgramRun RunOnTerminal(const std::vector<std::string>& argv,
                         const std::vector<std::pair<std::string, std::string>>& answers,
                         std::chrono::milliseconds limit) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        throw std::runtime_error("no pseudo terminal");
    }
    const std::string slavePath = ptsname(master);
    std::vector<char*> args = ArgvPointers(argv);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // A new session has no controlling terminal, which is what lets the open below acquire
        // one.
        setsid();
        const int slave = open(slavePath.c_str(), O_RDWR);  // becomes the controlling terminal
        if (slave < 0) _exit(126);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        execv(args[0], args.data());
        _exit(127);
    }
    ProgramRun run;
    std::size_t next = 0;
    std::size_t searchFrom = 0;
    const auto typeAnswers = [&] {
        while (next < answers.size()) {
            const std::size_t at = run.out.find(answers[next].first, searchFrom);
            if (at == std::string::npos) return;
            // The search goes on behind the matched prompt, so the same prompt asked twice needs
            // two appearances. A match at 10 of a 9-character prompt moves the start to 19.
            searchFrom = at + answers[next].first.size();
            const std::string line = answers[next].second + "\n";
            (void)!write(master, line.data(), line.size());
            ++next;
        }
    };
    const auto deadline = Clock::now() + limit;
    std::string none;
    run.timed_out = !Drain(master, -1, run.out, none, deadline, typeAnswers);
    close(master);
    bool timedOut = false;
    run.exit_code = Reap(pid, run.timed_out ? Clock::now() : deadline, timedOut);
    run.timed_out = run.timed_out || timedOut;
    return run;
}

std::string ProcText(pid_t pid, const char* file) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace fl::test
