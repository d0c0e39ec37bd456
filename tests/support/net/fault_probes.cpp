#include "fault_probes.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "topology.h"

namespace fl::test {
namespace {

std::chrono::milliseconds TicksToDuration(unsigned long long ticks) {
    static const long per_second = sysconf(_SC_CLK_TCK);
    // At 100 ticks per second, 250 ticks become 2500 ms.
    return std::chrono::milliseconds(ticks * 1000ull / static_cast<unsigned long long>(per_second));
}

std::string ScanAnswer(std::size_t n) {
    const unsigned host = static_cast<unsigned>(n % 250 + 2);
    const unsigned net = static_cast<unsigned>(n / 250 % 250);
    return "protocol version = 1.2;fb type = FLOOD;module version = 1.0;mac = " + FloodMacText(n) +
           ";ip = 10.99." + std::to_string(net) + "." + std::to_string(host) +
           ";sn = 255.255.0.0;gw = 10.99.0.1;dhcp = off;pswd = off;hn = flood-" +
           std::to_string(n) + ";";
}

}  // namespace

std::chrono::milliseconds ThreadCpuTime(pid_t tid) {
    std::ifstream file("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(file, line);
    // The command name may hold blanks; the fields after it are plain numbers.
    const std::size_t close = line.rfind(')');
    // Also the result for a thread that has ended: its file can't be opened and the line stays
    // empty.
    if (close == std::string::npos) return std::chrono::milliseconds(-1);
    // Skips the bracket and the blank after it, so reading starts at field 3.
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    unsigned long long utime = 0;
    unsigned long long stime = 0;
    // Fields 3 to 13 come before utime (14) and stime (15).
    for (int i = 3; i <= 13; ++i) fields >> field;
    fields >> utime >> stime;
    return TicksToDuration(utime + stime);
}

std::size_t OpenDescriptorCount() {
    std::size_t count = 0;
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr) return 0;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.') ++count;
    }
    closedir(dir);
    return count - 1;  // the listing's own descriptor
}

std::size_t ResidentBytes() {
    std::ifstream file("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    file >> pages >> resident;
    // The second number in statm counts resident pages; an unreadable file gives 0.
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

std::string FloodMacText(std::size_t n) {
    char text[18];
    // Module 300 ends in 01-2C. Only 16 bits are used, so the texts repeat after 65536 modules.
    std::snprintf(text, sizeof text, "02-1A-2B-3D-%02X-%02X", static_cast<unsigned>(n >> 8 & 0xFF),
                  static_cast<unsigned>(n & 0xFF));
    return text;
}

// thread_ is declared last, so the other members are initialised before Run can touch them.
FloodSender::FloodSender(int netns_fd, std::string device, FloodMix mix)
    : netns_fd_(netns_fd), device_(std::move(device)), mix_(mix), thread_([this] { Run(); }) {}

FloodSender::~FloodSender() { Stop(); }

bool FloodSender::WaitStarted() {
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (state_ == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (state_ != 0) return state_ == 1;
    Stop();  // the thread is joined: error_ is this thread's again
    if (state_ == 0) {
        error_ = "no datagram sent within " + std::to_string(kStartLimit.count()) + " s";
    }
    return state_ == 1;
}

FloodCounts FloodSender::Stop() {
    stop_ = true;
    // A second call, such as the destructor's after an explicit Stop, skips the join and returns
    // the same counts.
    if (thread_.joinable()) thread_.join();
    return counts_;
}

void FloodSender::Run() {
    auto fail = [this](const char* step) {
        error_ = std::string(step) + ": " + std::strerror(errno);
        state_ = -1;
    };
    if (setns(netns_fd_, CLONE_NEWNET) != 0) return fail("setns");
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return fail("socket");
    const int on = 1;
    if (setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, device_.c_str(),
                   static_cast<socklen_t>(device_.size() + 1)) != 0) {
        fail("setsockopt");
        close(fd);
        return;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(3250);
    to.sin_addr.s_addr = htonl(INADDR_BROADCAST);

    // Payloads are drawn once: the flood is as fast as the sends alone.
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> byte(0, 255);
    auto random_bytes = [&](std::size_t length) {
        std::string bytes(length, '\0');
        for (char& c : bytes) c = static_cast<char>(byte(random));
        return bytes;
    };
    std::vector<std::string> small;
    std::vector<std::string> oversized;
    for (std::size_t i = 0; i < 64; ++i) {
        small.push_back(random_bytes(1 + random() % 1500));
        oversized.push_back(random_bytes(1501 + random() % 7500));
    }
    std::vector<std::string> answers;
    // Each answer goes out with its closing zero byte, as modules send it.
    for (std::size_t n = 0; n < mix_.distinct_macs; ++n) answers.push_back(ScanAnswer(n) + '\0');

    auto send = [&](const std::string& bytes, std::uint64_t& counter) {
        const ssize_t sent = sendto(fd, bytes.data(), bytes.size(), 0,
                                    reinterpret_cast<const sockaddr*>(&to), sizeof to);
        if (sent < 0) {
            ++counts_.failed;
        } else {
            ++counter;
        }
    };
    const std::string nothing;
    state_ = 1;
    for (std::size_t round = 0; !stop_; ++round) {
        if (!mix_.answers_only) {
            send(small[round % small.size()], counts_.random);
            send(oversized[round % oversized.size()], counts_.oversized);
            send(nothing, counts_.empty);
        }
        send(answers[round % answers.size()], counts_.answers);
    }
    close(fd);
}

FloodSenders::FloodSenders(const Segment& segment, int senders, FloodMix mix) {
    for (int i = 0; i < senders; ++i) {
        senders_.push_back(
            std::make_unique<FloodSender>(segment.netns_fd(), Segment::kInterface, mix));
        if (!senders_.back()->WaitStarted() && error_.empty()) error_ = senders_.back()->error();
    }
}

FloodCounts FloodSenders::Stop() {
    FloodCounts sum;
    for (auto& sender : senders_) sum += sender->Stop();
    return sum;
}

}  // namespace fl::test
