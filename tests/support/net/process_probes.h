// What a test or benchmark reads of its own process and network namespace
// under /proc: its threads, and the datagrams the kernel dropped for it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <set>

namespace fl::test {

// The thread ids of this process now.
std::set<pid_t> ThreadIds();

// Whether every thread of process pid is stopped by a signal now; false when
// none can be read. kill(SIGSTOP) returns before the threads have stopped.
bool AllThreadsStopped(pid_t pid);

// Udp RcvbufErrors of /proc/net/snmp in the calling thread's network namespace:
// datagrams the kernel dropped because a socket's receive buffer was full; 0
// when the file can't be read.
std::uint64_t UdpReceiveBufferErrors();

}  // namespace fl::test
