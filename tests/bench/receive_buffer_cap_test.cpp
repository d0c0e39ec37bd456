// The preloaded receive-buffer cap (tests/support/net), called through its
// own setsockopt on real sockets: requests above the cap are cut to it, smaller ones pass
// unchanged, the forced request fails as for an ordinary user, and other
// options are left alone. The load benchmark's stock rows mean nothing
// without it.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

using SetSockOpt = int (*)(int, int, int, const void*, socklen_t);

// Below any machine's net.core.rmem_max (stock: 212992), so the kernel's own
// cap never decides.
constexpr int kCap = 65536;

class ReceiveBufferCap : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(setenv("FL_TEST_RCVBUF_CAP", "65536", 1), 0);
        handle_ = dlopen(FL_BENCH_BUFFER_CAP_SHIM, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
        capped_ = reinterpret_cast<SetSockOpt>(dlsym(handle_, "setsockopt"));
        ASSERT_NE(capped_, nullptr);
    }
    static void TearDownTestSuite() {
        if (handle_ != nullptr) dlclose(handle_);
    }
    void SetUp() override {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        ASSERT_GE(fd_, 0);
    }
    void TearDown() override { close(fd_); }

    int Granted() const {
        int size = 0;
        socklen_t length = sizeof size;
        EXPECT_EQ(getsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, &length), 0);
        return size;
    }

    static void* handle_;
    static SetSockOpt capped_;
    int fd_ = -1;
};

void* ReceiveBufferCap::handle_ = nullptr;
SetSockOpt ReceiveBufferCap::capped_ = nullptr;

TEST_F(ReceiveBufferCap, CutsLargeRequestsAndPassesSmallOnes) {
    struct Case {
        int request;
        int granted;  // the kernel doubles what it accepts
    };
    for (const Case& c : {Case{8 << 20, 2 * kCap}, Case{kCap + 1, 2 * kCap}, Case{kCap, 2 * kCap},
                          Case{40000, 80000}}) {
        EXPECT_EQ(capped_(fd_, SOL_SOCKET, SO_RCVBUF, &c.request, sizeof c.request), 0)
            << c.request;
        EXPECT_EQ(Granted(), c.granted) << c.request;
    }
}

TEST_F(ReceiveBufferCap, RefusesTheForcedRequestAsForAnOrdinaryUser) {
    const int before = Granted();
    const int request = 8 << 20;
    errno = 0;
    EXPECT_EQ(capped_(fd_, SOL_SOCKET, SO_RCVBUFFORCE, &request, sizeof request), -1);
    EXPECT_EQ(errno, EPERM);
    EXPECT_EQ(Granted(), before);
}

TEST_F(ReceiveBufferCap, LeavesOtherOptionsAlone) {
    // The same request straight to the kernel on a second socket gives the reference.
    const int plain = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(plain, 0);
    const int request = 150000;
    ASSERT_EQ(capped_(fd_, SOL_SOCKET, SO_SNDBUF, &request, sizeof request), 0);
    ASSERT_EQ(setsockopt(plain, SOL_SOCKET, SO_SNDBUF, &request, sizeof request), 0);
    int through_cap = 0, direct = 0;
    socklen_t length = sizeof through_cap;
    ASSERT_EQ(getsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &through_cap, &length), 0);
    length = sizeof direct;
    ASSERT_EQ(getsockopt(plain, SOL_SOCKET, SO_SNDBUF, &direct, &length), 0);
    close(plain);
    EXPECT_EQ(through_cap, direct);
    EXPECT_GT(through_cap, 2 * kCap);
}

}  // namespace
