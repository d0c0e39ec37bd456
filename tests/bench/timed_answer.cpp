/*
 * Writes a scan answer with a clock reading in it and reads that value back. The whole-text reader
 * only finds the value and leaves the checks to the host name reader, so both accept the same
 * form.
 */
#include "timed_answer.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

std::size_t FormatTimedAnswer(std::uint32_t sequence, std::int64_t sent_ns,
                              char (&out)[kAnswerBufferSize]) {
    // Sequence 0x0A0B0C ends the MAC in 0a-0b-0c; bits above the low 24 are dropped.
    const int length = std::snprintf(
        out, sizeof out,
        "protocol version = 1.2;fb type = SIM-IO;module version = 2.05.3;"
        "mac = 02-1a-2b-%02x-%02x-%02x;ip = 10.1.0.20;sn = 255.255.255.0;gw = 10.1.0.1;"
        "dhcp = off;pswd = on;hn = t%" PRId64
        ";dns1 = 10.1.0.1;dns2 = 0.0.0.0;"
        "seed = 5f3a9c0e7b21d486;",
        (sequence >> 16) & 0xFFu, (sequence >> 8) & 0xFFu, sequence & 0xFFu, sent_ns);
    return length > 0 ? static_cast<std::size_t>(length) : 0;
}

std::optional<std::int64_t> SentTimeOfHostName(const char* host_name) {
    if (host_name == nullptr || host_name[0] != 't') return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(host_name + 1, &end, 10);
    // A lone host name ends in a zero byte, one inside an answer in ";".
    if (errno != 0 || end == host_name + 1 || (*end != '\0' && *end != ';')) return std::nullopt;
    return static_cast<std::int64_t>(value);
}

std::optional<std::int64_t> SentTimeInAnswer(const char* text) {
    const char* value = std::strstr(text, "hn = ");
    if (value == nullptr) return std::nullopt;
    return SentTimeOfHostName(value + 5);
}

}  // namespace bench
