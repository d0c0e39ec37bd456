#include "engine/readiness_waiter.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include "vemo/vemo.h"

namespace vemo {
namespace {

// Each endpoint's two sockets and the wake-up descriptor.
constexpr int kMaxEvents = 2 * VEMO_MAX_ENDPOINTS + 1;

}  // namespace

ReadinessWaiter::~ReadinessWaiter() { Close(); }

void ReadinessWaiter::Close() noexcept {
    if (epoll_fd_ >= 0) ::close(epoll_fd_);
    if (wake_fd_ >= 0) ::close(wake_fd_);
    epoll_fd_ = wake_fd_ = -1;
}

bool ReadinessWaiter::Open() noexcept {
    Close();
    epoll_fd_ = epoll_create1(EPOLL_CLOEXEC);
    wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (epoll_fd_ < 0 || wake_fd_ < 0 || !Watch(wake_fd_)) {
        Close();
        return false;
    }
    return true;
}

bool ReadinessWaiter::Watch(int fd) const noexcept {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    return epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, fd, &event) == 0;
}

void ReadinessWaiter::Unwatch(int fd) const noexcept {
    if (epoll_fd_ >= 0) (void)epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, fd, nullptr);
}

void ReadinessWaiter::Wait() const noexcept { (void)WaitFor(-1); }

bool ReadinessWaiter::Poll() const noexcept { return WaitFor(0); }

bool ReadinessWaiter::WaitFor(int timeout_ms) const noexcept {
    // Which socket is ready doesn't matter: the caller drains every endpoint
    // in slot order afterwards, from the table it holds under its lock.
    epoll_event events[kMaxEvents];
    const int ready = epoll_wait(epoll_fd_, events, kMaxEvents, timeout_ms);
    for (int i = 0; i < ready; ++i) {
        if (events[i].data.fd == wake_fd_) {
            std::uint64_t count = 0;
            (void)!::read(wake_fd_, &count, sizeof count);
        }
    }
    return ready > 0;
}

void ReadinessWaiter::Wake() const noexcept {
    if (wake_fd_ < 0) return;
    const std::uint64_t one = 1;
    (void)!::write(wake_fd_, &one, sizeof one);
}

}  // namespace vemo
