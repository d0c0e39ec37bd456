// The owning descriptor closes what it was given, and nothing else.
#include "descriptor/owned_fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

namespace {

// F_GETFD only reads the descriptor's flags, so the probe changes nothing.
bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(OwnedFd, ClosesItsDescriptorWhenItGoesAndLeavesTheOthersOpen) {
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    {
        const fl::OwnedFd owned(ends[0]);
        EXPECT_EQ(owned.Get(), ends[0]);
        EXPECT_TRUE(IsOpen(ends[0]));
    }
    // Cleared first, so that the EBADF below can only come from this probe and not from an earlier
    // call.
    errno = 0;
    EXPECT_FALSE(IsOpen(ends[0]));
    EXPECT_EQ(errno, EBADF);
    EXPECT_TRUE(IsOpen(ends[1])) << "the other end was closed too";
    ::close(ends[1]);
}

}  // namespace
