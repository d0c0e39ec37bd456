// Preloaded into a measured program (LD_PRELOAD) so that it meets the receive
// buffer limit of another machine whatever this one allows, and whoever runs
// it: SO_RCVBUF requests are cut to FL_BENCH_RMEM_MAX bytes, as the kernel
// cuts them to net.core.rmem_max, and SO_RCVBUFFORCE fails with EPERM, as it
// does for a process without CAP_NET_ADMIN. Run as root without it, the
// library's forced request would pass and hide what an ordinary user gets.
#include <dlfcn.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

using SetSockOpt = int (*)(int, int, int, const void*, socklen_t);

SetSockOpt RealSetSockOpt() {
    static const auto real = reinterpret_cast<SetSockOpt>(dlsym(RTLD_NEXT, "setsockopt"));
    return real;
}

// The cap from the environment; without a valid one, the stock Debian value.
int Cap() {
    static const int cap = [] {
        const char* text = std::getenv("FL_BENCH_RMEM_MAX");
        char* end = nullptr;
        const long value = text != nullptr ? std::strtol(text, &end, 10) : 0;
        return text != nullptr && end != text && *end == '\0' && value > 0 && value < (1L << 30)
                   ? static_cast<int>(value)
                   : 212992;
    }();
    return cap;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int setsockopt(int fd, int level, int name,
                                                                 const void* value,
                                                                 socklen_t length) {
    const SetSockOpt real = RealSetSockOpt();
    if (real == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    if (level == SOL_SOCKET && name == SO_RCVBUFFORCE) {
        errno = EPERM;
        return -1;
    }
    if (level == SOL_SOCKET && name == SO_RCVBUF && value != nullptr && length >= sizeof(int)) {
        int requested = 0;
        std::memcpy(&requested, value, sizeof requested);
        if (requested > Cap()) {
            const int capped = Cap();
            return real(fd, level, name, &capped, sizeof capped);
        }
    }
    return real(fd, level, name, value, length);
}
