// What a configure request leaves behind in the process: the library hears
// its own request come back on lo and ignores it, and neither that echo nor
// the request it formatted may stay in memory with the password in it.
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <cinttypes>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine_fixture.h"

namespace fl::test {
namespace {

// The password is kept only masked, so the test's own copy of it can't be
// what the scan finds.
constexpr std::uint8_t kMask = 0x5A;
constexpr std::size_t kPasswordLength = 24;
using MaskedPassword = std::array<std::uint8_t, kPasswordLength>;

MaskedPassword RandomMaskedPassword() {
    std::array<std::uint8_t, kPasswordLength> random{};
    EXPECT_EQ(getrandom(random.data(), random.size(), 0), static_cast<ssize_t>(random.size()));
    MaskedPassword masked{};
    for (std::size_t i = 0; i < kPasswordLength; ++i) {
        masked[i] = static_cast<std::uint8_t>(('a' + random[i] % 26) ^ kMask);
    }
    return masked;
}

bool MatchesAt(const std::vector<std::uint8_t>& bytes, std::size_t at,
               const MaskedPassword& masked) {
    for (std::size_t i = 0; i < kPasswordLength; ++i) {
        if ((bytes[at + i] ^ kMask) != masked[i]) return false;
    }
    return true;
}

// The writable mappings of this process (the sanitizers' huge shadow
// reservations left out) that hold the password, by their /proc/self/maps line.
std::vector<std::string> MappingsHolding(const MaskedPassword& masked) {
    std::vector<std::string> found;
    FILE* maps = std::fopen("/proc/self/maps", "r");
    const int memory = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    EXPECT_NE(maps, nullptr);
    EXPECT_GE(memory, 0);
    if (maps == nullptr || memory < 0) return {"cannot read this process's memory"};
    constexpr std::uint64_t kLargestScanned = 256u << 20;
    char line[512];
    std::vector<std::uint8_t> bytes;
    while (std::fgets(line, sizeof line, maps) != nullptr) {
        std::uint64_t begin = 0;
        std::uint64_t end = 0;
        char permissions[5] = {};
        if (std::sscanf(line, "%" SCNx64 "-%" SCNx64 " %4s", &begin, &end, permissions) != 3) {
            continue;
        }
        if (permissions[0] != 'r' || permissions[1] != 'w' || end - begin > kLargestScanned) {
            continue;
        }
        bytes.resize(end - begin);
        const ssize_t read = ::pread(memory, bytes.data(), bytes.size(), static_cast<off_t>(begin));
        if (read < static_cast<ssize_t>(kPasswordLength)) continue;
        for (std::size_t at = 0; at + kPasswordLength <= static_cast<std::size_t>(read); ++at) {
            if (MatchesAt(bytes, at, masked)) {
                found.emplace_back(line);
                break;
            }
        }
    }
    std::fclose(maps);
    ::close(memory);
    return found;
}

// Runs a call 64 KiB down a thread's stack and keeps the thread waiting
// until destroyed: the wait touches only the stack's top, so what the call
// left deeper down stays readable meanwhile. (A thread that ends has the
// unused part of its stack handed back to the kernel, which would hide it.)
class ParkedThread {
  public:
    template <typename Call>
    explicit ParkedThread(Call call)
        : thread_([this, call] {
              RunDeep(call);
              std::unique_lock lock(mutex_);
              done_ = true;
              woken_.notify_all();
              woken_.wait(lock, [this] { return released_; });
          }) {
        std::unique_lock lock(mutex_);
        woken_.wait(lock, [this] { return done_; });
    }
    ~ParkedThread() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        woken_.notify_all();
        thread_.join();
    }
    ParkedThread(const ParkedThread&) = delete;
    ParkedThread& operator=(const ParkedThread&) = delete;

  private:
    template <typename Call>
    [[gnu::noinline]] static void RunDeep(const Call& call) {
        volatile char pad[64 * 1024];
        pad[0] = 0;
        call();
        pad[sizeof pad - 1] = pad[0];
    }

    std::mutex mutex_;
    std::condition_variable woken_;
    bool done_ = false;
    bool released_ = false;
    std::thread thread_;
};

using SecretsTest = EngineTest;

TEST_F(SecretsTest, ConfigureRequestAndItsEchoLeaveNoPasswordInMemory) {
    ASSERT_EQ(library_->SetNetworkDevice(0, "127.0.0.1"), 1);
    ASSERT_EQ(library_->Start(), 1);
    const MaskedPassword masked = RandomMaskedPassword();
    // A request text the library left unwiped on the stack is found there.
    int sent = 0;
    const ParkedThread sender([&] {
        ConfigureRequest request{};
        request.mac = ToMacAddress(kMacA);
        request.ip = request.sn = request.gw = request.dns1 = request.dns2 = VEMO_ADDRESS_NOT_SENT;
        request.dhcp = 1;
        for (std::size_t i = 0; i < kPasswordLength; ++i) {
            request.password[i] = static_cast<char>(masked[i] ^ kMask);
        }
        sent = library_->SendConfigure(&request);
        explicit_bzero(&request, sizeof request);
    });
    ASSERT_EQ(sent, 1);
    // The wink's echo (taken for an answer without MAC) follows the request's
    // echo on the same socket: once it is announced, the request's was read.
    const MacAddress mac = ToMacAddress(kMacC);
    ASSERT_EQ(library_->SendWink(&mac), 1);
    ASSERT_EQ(EventLog::WaitFor(1), (std::vector<Event>{{VEMO_EVENT_SCAN_ANSWER, kNoMac}}));

    EXPECT_EQ(MappingsHolding(masked), std::vector<std::string>{});
}

}  // namespace
}  // namespace fl::test
