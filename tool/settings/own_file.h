// A file only its user may have written, as ssh treats its keys: the journal
// is what the check for a password in plain text relies on, so a file that
// another user could empty, or that is no file at all (a FIFO that would hang
// the reader, a link to a device without end), is refused.
#pragma once

#include <string>

namespace fl {

enum class OwnFileUse {
    Read,    // read only; a missing file is no error
    Append,  // read and appended; missing folders are made 0700, the file 0600
};

// What OpenOwnFile gives for a file that does not exist (or a folder above
// it), when it is only to be read.
inline constexpr int kOwnFileMissing = -2;

// Opens path without following a link at its end and without blocking.
// Every folder on the way, from "/" down, must belong to the user or root
// and be writable by no one else (unless sticky, as /tmp, where no one else
// may rename or remove what the user made); the file must be a regular file
// of the user's, writable by no one else. The descriptor, or -1 with the
// reason, naming the path, in error.
int OpenOwnFile(const std::string& path, OwnFileUse use, std::string& error);

}  // namespace fl
