// Reading a password for vemo: one line from standard input when that is not a
// terminal, else from a prompt with echo off. Never from an argument, where
// every user of the machine could read it in the process list.
#pragma once

#include "vemo/vemo.h"

namespace fl::cli {

enum class SecretResult {
    Ok,
    EndOfInput,  // standard input ended before any character of the line
    TooLong,     // more than 127 characters
    ZeroByte,    // the line holds a zero byte, which would cut the password short
    Failed,      // reading or the terminal failed
};

// One line into out, its line end removed, closed with a zero byte. The
// characters are read one by one with read(2), so no buffer holds more of the
// input than the line; whatever was read of an over-long line is wiped.
SecretResult ReadSecretLine(int fd, char (&out)[VEMO_TEXT_FIELD_SIZE]);

// From a terminal on standard input: the prompt on standard error, echo off
// while the line is typed (restored also when the user breaks off with
// Ctrl-C). Otherwise the next line of standard input, without a prompt.
SecretResult ReadSecret(const char* prompt, char (&out)[VEMO_TEXT_FIELD_SIZE]);

// True when standard input is a terminal (a person types the passwords).
bool SecretsFromTerminal();

}  // namespace fl::cli
