/*
 * ParseToolArguments turns the command line into a mode and a port, which the caller keeps until
 * there is a choice to report. SendHandOff then builds the text with FormatHandOffPayload and
 * sends it through a socket that lives for that one call, so nothing is shared between calls.
 */
#include "platform/hand_off.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <optional>

namespace fl {
namespace {

constexpr const char* kHandOffKeyword = "SOCKETCOMM";

// A number read like "%d": leading white space and a sign allowed, at least
// one digit, reading stops at the first non-digit. A value beyond the 32-bit
// range is refused rather than wrapped into some other port.
std::optional<std::int32_t> ReadDecimal(const char* text) {
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    if (!std::isdigit(static_cast<unsigned char>(*text))) return std::nullopt;
    std::int64_t value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        value = value * 10 + (*text - '0');
        // One more than INT32_MAX is let through here because -2147483648 is a valid value whose
        // digits exceed the positive limit. Checking after each digit also keeps the 64-bit value
        // from overflowing on long input.
        if (value > std::int64_t{INT32_MAX} + 1) return std::nullopt;
    }
    if (negative) value = -value;
    // Refuses 2147483648 without a minus sign, which the loop let pass.
    if (value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace

ToolArguments ParseToolArguments(int argc, const char* const* argv) {
    ToolArguments arguments;
    if (argc < 2 || argv[1] == nullptr || std::strcmp(argv[1], kHandOffKeyword) != 0)
        return arguments;
    // Set before the port is read, so each early return below reports the keyword without a usable
    // port.
    arguments.mode = StartMode::HandOffWithoutPort;
    if (argc < 3 || argv[2] == nullptr) return arguments;
    const auto value = ReadDecimal(argv[2]);
    if (!value) return arguments;
    // 70000 gives port 4464 and -1 gives 65535. 65536 gives 0, which is refused below like a
    // missing port.
    const auto port = static_cast<std::uint16_t>(static_cast<std::uint32_t>(*value) & 0xFFFFu);
    if (port == 0) return arguments;
    arguments.mode = StartMode::HandOff;
    arguments.port = port;
    return arguments;
}

// Neither pointer may be null, since both texts are read up to their NUL.
std::string FormatHandOffPayload(const char* ip, const char* mac) {
    std::string payload = "<SELECTED_IP>";
    payload += ip;
    payload += "</SELECTED_IP>\n<SELECTED_MAC>";
    payload += mac;
    payload += "</SELECTED_MAC>";
    return payload;
}

bool SendHandOff(std::uint16_t port, const char* ip, const char* mac) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;

    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    // Port 0 lets the kernel pick a free local port.
    local.sin_port = 0;
    // Stays false when bind fails; both outcomes go on to the close below.
    bool sent = false;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0) {
        sockaddr_in peer{};
        peer.sin_family = AF_INET;
        peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        peer.sin_port = htons(port);
        const std::string payload = FormatHandOffPayload(ip, mac);
        const ssize_t result = ::sendto(fd, payload.data(), payload.size(), 0,
                                        reinterpret_cast<const sockaddr*>(&peer), sizeof peer);
        sent = result == static_cast<ssize_t>(payload.size());
    }
    ::close(fd);
    return sent;
}

}  // namespace fl
