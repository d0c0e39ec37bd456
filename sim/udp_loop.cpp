#include "sim/udp_loop.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <queue>
#include <random>
#include <thread>
#include <vector>

#include "descriptor/owned_fd.h"

namespace fl::sim {
namespace {

using Clock = std::chrono::steady_clock;

// Bursts of thousands of answers must not be cut by a small send buffer.
constexpr int kSendBufferBytes = 8 * 1024 * 1024;
constexpr int kReceiveBufferBytes = 2 * 1024 * 1024;
constexpr std::size_t kReceiveBytes = 65536;

struct Arrival {
    int ifindex = 0;         // 0: unknown, send by routing
    in_addr localAddress{};  // address of the arrival interface
};

struct Outgoing {
    Clock::time_point due;
    std::uint64_t order;  // keeps answers of equal due time in the order they were made
    Arrival arrival;
    std::string datagram;  // text and closing zero byte

    bool operator>(const Outgoing& other) const {
        return due != other.due ? due > other.due : order > other.order;
    }
};

void Complain(const char* what) {
    std::fprintf(stderr, "vemo-sim: %s: %s\n", what, std::strerror(errno));
}

int OpenSocket(unsigned port) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        Complain("socket");
        return -1;
    }
    const int on = 1;
    // Several simulators may share a segment; each gets every broadcast.
    const bool ok = setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
                    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0 &&
                    setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) == 0;
    if (!ok) {
        Complain("setsockopt");
        close(fd);
        return -1;
    }
    // The kernel caps these at its maxima; a smaller buffer is no reason to stop.
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kSendBufferBytes, sizeof kSendBufferBytes);
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kReceiveBufferBytes, sizeof kReceiveBufferBytes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        Complain("bind");
        close(fd);
        return -1;
    }
    return fd;
}

int OpenSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    if (sigprocmask(SIG_BLOCK, &signals, nullptr) != 0) return -1;
    return signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);
}

bool StopRequested(int signalFd) {
    signalfd_siginfo info{};
    return read(signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info);
}

class Loop {
  public:
    Loop(Simulator& simulator, const LoopSettings& settings, const LoopOutput& output, int socketFd,
         int signalFd)
        : simulator_(simulator),
          settings_(settings),
          output_(output),
          socketFd_(socketFd),
          signalFd_(signalFd),
          random_(std::random_device{}()) {}

    void Run() {
        std::vector<char> buffer(kReceiveBytes);
        while (!stop_) {
            pollfd fds[2] = {{socketFd_, POLLIN, 0}, {signalFd_, POLLIN, 0}};
            if (poll(fds, 2, MillisecondsToNextAnswer()) < 0 && errno != EINTR) {
                Complain("poll");
                return;
            }
            if (fds[1].revents & POLLIN) stop_ = StopRequested(signalFd_);
            if (fds[0].revents & POLLIN) ReceiveAll(buffer);
            SendDue();
        }
    }

  private:
    int MillisecondsToNextAnswer() const {
        if (pending_.empty()) return -1;
        const auto wait =
            std::chrono::ceil<std::chrono::milliseconds>(pending_.top().due - Clock::now());
        return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, wait.count()));
    }

    void ReceiveAll(std::vector<char>& buffer) {
        for (;;) {
            Arrival arrival;
            const ssize_t length = ReceiveOne(buffer, arrival);
            if (length < 0) return;
            const Reaction reaction = simulator_.Handle(
                std::string_view(buffer.data(), static_cast<std::size_t>(length)));
            if (reaction.event == Reaction::Event::None) continue;
            output_.reaction(reaction);
            Schedule(reaction, arrival);
        }
    }

    ssize_t ReceiveOne(std::vector<char>& buffer, Arrival& arrival) {
        iovec io{buffer.data(), buffer.size()};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
        msghdr message{};
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t length = recvmsg(socketFd_, &message, 0);
        if (length < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) Complain("recvmsg");
            return -1;
        }
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
            if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
                in_pktinfo info{};
                std::memcpy(&info, CMSG_DATA(c), sizeof info);
                arrival.ifindex = info.ipi_ifindex;
                arrival.localAddress = info.ipi_spec_dst;
            }
        }
        return length;
    }

    void Schedule(const Reaction& reaction, const Arrival& arrival) {
        const auto now = Clock::now();
        std::uniform_int_distribution<unsigned> jitter(0, settings_.jitterMs);
        for (const Answer& answer : reaction.answers) {
            const auto delay = std::chrono::milliseconds(settings_.answerDelayMs + jitter(random_));
            std::string datagram = answer.text;
            datagram.push_back('\0');
            pending_.push({now + delay, nextOrder_++, arrival, std::move(datagram)});
        }
    }

    void SendDue() {
        while (!stop_ && !pending_.empty() && pending_.top().due <= Clock::now()) {
            SendOne(pending_.top());
            pending_.pop();
        }
    }

    void SendOne(const Outgoing& outgoing) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(settings_.port));
        to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
        iovec io{const_cast<char*>(outgoing.datagram.data()), outgoing.datagram.size()};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
        msghdr message{};
        message.msg_name = &to;
        message.msg_namelen = sizeof to;
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        if (outgoing.arrival.ifindex != 0) {
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            cmsghdr* c = CMSG_FIRSTHDR(&message);
            c->cmsg_level = IPPROTO_IP;
            c->cmsg_type = IP_PKTINFO;
            c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
            in_pktinfo info{};
            info.ipi_ifindex = outgoing.arrival.ifindex;
            info.ipi_spec_dst = outgoing.arrival.localAddress;
            std::memcpy(CMSG_DATA(c), &info, sizeof info);
        }
        // A full buffer is waited out, not a reason to drop an answer.
        while (!stop_) {
            if (sendmsg(socketFd_, &message, 0) >= 0) return;
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                WaitWritable();
            } else if (errno == ENOBUFS) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (StopRequested(signalFd_)) stop_ = true;
            } else {
                Complain("sendmsg");
                return;
            }
        }
    }

    void WaitWritable() {
        pollfd fds[2] = {{socketFd_, POLLOUT, 0}, {signalFd_, POLLIN, 0}};
        if (poll(fds, 2, -1) > 0 && (fds[1].revents & POLLIN)) stop_ = StopRequested(signalFd_);
    }

    Simulator& simulator_;
    const LoopSettings& settings_;
    const LoopOutput& output_;
    int socketFd_;
    int signalFd_;
    bool stop_ = false;
    std::mt19937 random_;
    std::uint64_t nextOrder_ = 0;
    std::priority_queue<Outgoing, std::vector<Outgoing>, std::greater<>> pending_;
};

}  // namespace

int RunUdpLoop(Simulator& simulator, const LoopSettings& settings, const LoopOutput& output) {
    const OwnedFd signals(OpenSignals());
    if (signals.Get() < 0) {
        Complain("signalfd");
        return 1;
    }
    const OwnedFd socketFd(OpenSocket(settings.port));
    if (socketFd.Get() < 0) return 1;
    output.ready();
    Loop loop(simulator, settings, output, socketFd.Get(), signals.Get());
    loop.Run();
    return 0;
}

}  // namespace fl::sim
