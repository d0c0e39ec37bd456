/*
 * Broadcasts numbered, timestamped answers through one UDP socket on an absolute schedule. Each
 * deadline is the previous deadline plus the gap, so one late send doesn't push back the ones
 * after it. Set-up errors throw, whereas a failed send is only counted and the run goes on.
 */
#include "paced_sender.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "bench_clock.h"
#include "timed_answer.h"
#include "vemo/vemo.h"

namespace bench {
namespace {

// Gaps below this are kept by spinning (50,000 answers/s is one every 20 us).
constexpr std::int64_t kShortestSleepNs = 200'000;

// 1'500'000'000 ns becomes 1 s and 500'000'000 ns; clock_nanosleep rejects a nanosecond part of a
// full second or more.
timespec ToTimespec(std::int64_t ns) {
    return timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

}  // namespace

PacedSendResult SendPacedAnswers(const std::string& device, std::size_t count,
                                 std::chrono::microseconds gap) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    const int on = 1;
    // Without SO_BROADCAST the kernel refuses to send to the broadcast address. The device length
    // includes the terminating null.
    if (setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, device.c_str(),
                   static_cast<socklen_t>(device.size() + 1)) != 0) {
        // Taken before close(), which may overwrite errno.
        const std::string reason = std::strerror(errno);
        close(fd);
        throw std::runtime_error("sender socket on " + device + ": " + reason);
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(VEMO_PORT);
    to.sin_addr.s_addr = htonl(INADDR_BROADCAST);

    PacedSendResult result;
    char text[kAnswerBufferSize];
    const std::int64_t gap_ns = std::chrono::nanoseconds(gap).count();
    // The first answer also waits one gap: with 500 us, answers leave at about 500, 1000 and 1500
    // us after this reading.
    std::int64_t due = MonotonicNs() + gap_ns;
    for (std::size_t i = 0; i < count; ++i, due += gap_ns) {
        if (gap_ns < kShortestSleepNs) {
            // A sleep this short overshoots by tens of microseconds: spin.
            while (MonotonicNs() < due) {
            }
        } else {
            const timespec wake = ToTimespec(due);
            // The wake time is absolute, so sleeping again after a signal doesn't lengthen the
            // wait. The error is the return value, not errno.
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
            }
        }
        // Formatting after the clock reading counts as transit: well under a microsecond.
        const std::size_t length =
            FormatTimedAnswer(static_cast<std::uint32_t>(i), MonotonicNs(), text);
        const ssize_t sent =
            sendto(fd, text, length + 1, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        // A full send includes the byte after the text. Anything else, -1 included, counts as
        // failed, so sent and failed add up to count.
        if (sent == static_cast<ssize_t>(length + 1)) {
            ++result.sent;
        } else {
            ++result.failed;
        }
    }
    close(fd);
    return result;
}

}  // namespace bench
