// The kernel's UDP counters of the calling thread's network namespace
// (/proc/thread-self/net/snmp): where datagrams were dropped on arrival.
#pragma once

#include <cstdint>

namespace bench {

struct UdpCounters {
    std::uint64_t in_datagrams = 0;
    std::uint64_t in_errors = 0;
    std::uint64_t receive_buffer_errors = 0;  // dropped: a socket's receive buffer was full
};

// Zeros when the file can't be read.
UdpCounters ReadUdpCounters();

UdpCounters operator-(const UdpCounters& after, const UdpCounters& before);

}  // namespace bench
