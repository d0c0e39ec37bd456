/*
 * Opens a file step by step from "/" or the current folder, checking each folder through its
 * descriptor before anything is opened inside it. OpenOwnFile holds one folder descriptor at a
 * time and moves it along the path with OpenFolder; FolderProblem judges each stop and FileProblem
 * the file at the end. Because the checks look at the open descriptor and not at the name, what
 * was checked is what gets used, even if the path is changed meanwhile.
 */
#include "settings/own_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace fl {
namespace {

std::string ModeText(mode_t mode) {
    char text[8];
    // Drops the file type bits and keeps permissions and sticky bit: 0100664 reads "0664", a
    // folder like /tmp "1777".
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

const char* KindText(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Why the folder at fd may not hold the user's file; empty when it may.
std::string FolderProblem(int fd) {
    struct stat status {};
    if (fstat(fd, &status) != 0) return std::strerror(errno);
    if (status.st_uid != geteuid() && status.st_uid != 0) {
        return "the folder belongs to another user (uid " + std::to_string(status.st_uid) + ")";
    }
    // Mode 0775 is refused, 1777 passes: in a sticky folder others may add files but not rename or
    // remove the user's.
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (status.st_mode & S_ISVTX) == 0) {
        return "other users may write in the folder (mode " + ModeText(status.st_mode) + ")";
    }
    return {};
}

// Why the opened file may not be used; empty when it may.
std::string FileProblem(int fd) {
    struct stat status {};
    if (fstat(fd, &status) != 0) return std::strerror(errno);
    if (!S_ISREG(status.st_mode)) return std::string(KindText(status.st_mode)) + ", not a file";
    // Stricter than for folders: a file owned by root is refused too, unless the user is root.
    if (status.st_uid != geteuid()) {
        return "the file belongs to another user (uid " + std::to_string(status.st_uid) + ")";
    }
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return "other users may write the file (mode " + ModeText(status.st_mode) + ")";
    }
    return {};
}

// Opens the folder name in the folder at parent, made 0700 first when it is
// missing and make is set. A link is followed: a home folder reached by a
// link is still checked as itself.
int OpenFolder(int parent, const std::string& name, bool make) {
    int fd = openat(parent, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && make) {
        // EEXIST is no failure: another process may have made the folder since the first openat,
        // and the second one opens it either way.
        if (mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST) return -1;
        fd = openat(parent, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    return fd;
}

}  // namespace

int OpenOwnFile(const std::string& path, OwnFileUse use, std::string& error) {
    const bool append = use == OwnFileUse::Append;
    const std::size_t lastSlash = path.rfind('/');
    // Refuses an empty path and one ending in a slash. For a bare name such as "journal" rfind
    // gives npos, npos + 1 wraps to 0, and the whole path is the name, opened in ".".
    if (path.empty() || lastSlash + 1 == path.size()) {
        error = path + ": names no file";
        return -1;
    }
    std::string folderPath = path.front() == '/' ? "/" : ".";
    int folder = open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const auto fail = [&](const std::string& why) {
        error = path + ": " + why;
        // Closes whichever folder is current at that moment, as the lambda captures folder by
        // reference.
        if (folder >= 0) close(folder);
        return -1;
    };
    const auto failInFolder = [&](const std::string& why) {
        return fail("folder " + folderPath + ": " + why);
    };
    if (folder < 0) return failInFolder(std::strerror(errno));
    // For "/home/u/f" the parts are "", "home" and "u"; the empty one, like those from doubled
    // slashes, is skipped.
    for (std::size_t start = 0; lastSlash != std::string::npos && start <= lastSlash;) {
        const std::size_t end = path.find('/', start);
        const std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        if (const std::string problem = FolderProblem(folder); !problem.empty()) {
            return failInFolder(problem);
        }
        const int next = OpenFolder(folder, part, append);
        // Set before the result is looked at, so that a failure names the folder that could not be
        // opened, not its parent.
        folderPath = path.substr(0, end);
        if (next < 0) {
            if (errno == ENOENT && !append) {
                close(folder);
                return kOwnFileMissing;
            }
            return failInFolder(std::strerror(errno));
        }
        close(folder);
        folder = next;
    }
    // The loop checks a folder before going below it, so the last one, which holds the file, is
    // checked here.
    if (const std::string problem = FolderProblem(folder); !problem.empty()) {
        return failInFolder(problem);
    }
    const std::string name = path.substr(lastSlash + 1);
    // O_NOFOLLOW makes a link as the last part fail with ELOOP, and O_NONBLOCK keeps a FIFO from
    // hanging the open until FileProblem can refuse it. Appending uses O_RDWR because
    // AppendJournalEntry also reads the last byte.
    const int flags =
        O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (append ? O_RDWR | O_APPEND | O_CREAT : O_RDONLY);
    const int fd = openat(folder, name.c_str(), flags, 0600);
    if (fd < 0) {
        const int failure = errno;
        if (failure == ENOENT && !append) {
            close(folder);
            return kOwnFileMissing;
        }
        return fail(failure == ELOOP ? "a symbolic link, which is not followed"
                                     : std::strerror(failure));
    }
    close(folder);
    if (const std::string problem = FileProblem(fd); !problem.empty()) {
        close(fd);
        error = path + ": " + problem;
        return -1;
    }
    return fd;
}

}  // namespace fl
