// A file descriptor closed when its owner goes: a socket or signalfd that
// must not outlive the function that opened it, on every way out of it.
#pragma once

#include <unistd.h>

namespace fl {

class OwnedFd {
  public:
    // Takes fd, or nothing when it is negative (a failed open).
    explicit OwnedFd(int fd) : fd_(fd) {}
    ~OwnedFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;

    [[nodiscard]] int Get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace fl
