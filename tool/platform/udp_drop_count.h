// The kernel's count of UDP datagrams dropped for a full receive buffer
// (RcvbufErrors in /proc/net/snmp), for this process's network namespace:
// where it rose during a scan, answers were lost before the library saw them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace fl {

// The Udp RcvbufErrors value from the text of /proc/net/snmp; nothing when
// the text has no such column or value.
std::optional<std::uint64_t> ParseUdpReceiveBufferErrors(std::string_view snmp);

// The value now; nothing when the file can't be read.
std::optional<std::uint64_t> ReadUdpReceiveBufferErrors();

}  // namespace fl
