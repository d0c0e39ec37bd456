/*
 * Reads one password line into a fixed buffer of the caller's, either straight from standard input
 * or behind a prompt with echo off. In the terminal case the settings are saved first, then the
 * signal handlers go in, then echo goes off; the way back runs in reverse. The handler shares the
 * saved settings and the echo flag with ReadSecret, so two prompts can't run at once.
 */
#include "cli/secret_input.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "crypto/secure_wipe.h"

namespace fl::cli {
namespace {

// One byte of the field is kept for the closing zero.
constexpr std::size_t kMaxSecretLength = VEMO_TEXT_FIELD_SIZE - 1;

// The terminal's settings while echo is off, for the signal handler.
termios g_savedTerminal{};
// This type is what a signal handler may read while the main code writes it.
volatile sig_atomic_t g_echoOff = 0;

// Turns echo back on, then raises the same signal with its default action, so the process still
// ends by that signal and its parent can see which.
void RestoreEchoAndDie(int signal) {
    if (g_echoOff != 0) tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTerminal);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void WriteText(int fd, const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = ::write(fd, text, left);
        // An interrupted write has written nothing and is tried again; a short one goes on from
        // where it stopped.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}

}  // namespace

SecretResult ReadSecretLine(int fd, char (&out)[VEMO_TEXT_FIELD_SIZE]) {
    std::size_t length = 0;
    bool anything = false;
    bool tooLong = false;
    bool zeroByte = false;
    for (;;) {
        char c = 0;
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            SecureWipeObject(out);
            return SecretResult::Failed;
        }
        if (got == 0) {
            // Nothing at all is the end of input, while a bare line end is an empty password and
            // gives Ok. A last line without a line end is accepted too.
            if (!anything) {
                SecureWipeObject(out);
                return SecretResult::EndOfInput;
            }
            break;
        }
        anything = true;
        if (c == '\n') break;
        zeroByte = zeroByte || c == '\0';
        if (length == kMaxSecretLength) {
            tooLong = true;  // read on to the line end, so the rest is not taken for the next line
            continue;
        }
        out[length++] = c;
    }
    // For "abc\r\n" length is 4 here and drops to 3, and the closing zero then overwrites the
    // '\r'.
    if (length > 0 && out[length - 1] == '\r') --length;
    out[length] = '\0';
    if (tooLong || zeroByte) {
        SecureWipeObject(out);
        return tooLong ? SecretResult::TooLong : SecretResult::ZeroByte;
    }
    return SecretResult::Ok;
}

bool SecretsFromTerminal() { return ::isatty(STDIN_FILENO) == 1; }

SecretResult ReadSecret(const char* prompt, char (&out)[VEMO_TEXT_FIELD_SIZE]) {
    if (!SecretsFromTerminal()) return ReadSecretLine(STDIN_FILENO, out);

    // Saved before the handlers are installed, so they never restore settings that were not read.
    if (tcgetattr(STDIN_FILENO, &g_savedTerminal) != 0) return SecretResult::Failed;
    termios quiet = g_savedTerminal;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // Still shows the line end the user types, so later output starts on a new line.
    quiet.c_lflag |= ECHONL;
    struct sigaction restore {};
    restore.sa_handler = RestoreEchoAndDie;
    sigemptyset(&restore.sa_mask);
    struct sigaction oldInt {};
    struct sigaction oldTerm {};
    struct sigaction oldHup {};
    sigaction(SIGINT, &restore, &oldInt);
    sigaction(SIGTERM, &restore, &oldTerm);
    sigaction(SIGHUP, &restore, &oldHup);

    // Echo goes off before the prompt shows, so nothing typed after it is echoed.
    g_echoOff = 1;
    SecretResult result = SecretResult::Failed;
    // TCSAFLUSH also discards what was typed before the prompt, so it isn't taken as part of the
    // password.
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0) {
        WriteText(STDERR_FILENO, prompt);
        result = ReadSecretLine(STDIN_FILENO, out);
        tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTerminal);
    }
    g_echoOff = 0;
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    sigaction(SIGHUP, &oldHup, nullptr);
    return result;
}

}  // namespace fl::cli
