/* Preloaded into a program under test, imitates a machine whose
   net.core.rmem_max is FL_TEST_RCVBUF_CAP bytes, run by a user without
   CAP_NET_ADMIN: SO_RCVBUFFORCE is refused with EPERM as the kernel refuses
   it, and SO_RCVBUF requests are cut to the cap as the kernel cuts them.
   Without that variable every call passes unchanged. */
#define _GNU_SOURCE /* NOLINT(bugprone-reserved-identifier): glibc's switch for RTLD_NEXT */
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <sys/socket.h>

typedef int (*SetSocketOption)(int, int, int, const void*, socklen_t);

int setsockopt(int fd, int level, int name, const void* value, socklen_t length) {
    static SetSocketOption real = NULL;
    if (real == NULL) real = (SetSocketOption)dlsym(RTLD_NEXT, "setsockopt");
    const char* cap_text = getenv("FL_TEST_RCVBUF_CAP");
    if (cap_text != NULL && level == SOL_SOCKET && value != NULL && length == sizeof(int)) {
        if (name == SO_RCVBUFFORCE) {
            errno = EPERM;
            return -1;
        }
        if (name == SO_RCVBUF) {
            const int cap = atoi(cap_text);
            int wanted = *(const int*)value;
            if (wanted > cap) wanted = cap;
            return real(fd, level, name, &wanted, sizeof wanted);
        }
    }
    return real(fd, level, name, value, length);
}
