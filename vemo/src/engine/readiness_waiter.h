// Lets the receive thread sleep until an endpoint has a datagram or it is
// asked to stop, instead of waking on a timer: an idle engine costs no CPU
// and an answer is picked up as soon as it arrives.
#pragma once

namespace vemo {

class ReadinessWaiter {
  public:
    ReadinessWaiter() noexcept = default;
    ~ReadinessWaiter();
    ReadinessWaiter(const ReadinessWaiter&) = delete;
    ReadinessWaiter& operator=(const ReadinessWaiter&) = delete;

    // Creates the epoll set and the wake-up eventfd; false when either fails.
    bool Open() noexcept;
    bool IsOpen() const noexcept { return epoll_fd_ >= 0; }
    void Close() noexcept;

    // Adds a socket to the set.
    bool Watch(int fd) const noexcept;
    // Takes a socket out of the set before it is closed. A closed socket
    // leaves the set by itself, but a thread in Wait() or Poll() that is
    // looking at it meanwhile holds it open for a moment (recent kernels),
    // and a new endpoint can't bind its port until that thread returns.
    void Unwatch(int fd) const noexcept;

    // Blocks until a watched socket is readable or Wake() was called; a
    // pending Wake() makes the next Wait() return at once.
    void Wait() const noexcept;
    // Gives at once whether a watched socket is readable (or Wake() was called).
    bool Poll() const noexcept;
    void Wake() const noexcept;

  private:
    bool WaitFor(int timeout_ms) const noexcept;

    int epoll_fd_ = -1;
    int wake_fd_ = -1;
};

}  // namespace vemo
