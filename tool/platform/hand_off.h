// The module-picker mode: another program starts the tool with "SOCKETCOMM"
// and a port, and receives the chosen module's IP and MAC texts in one UDP
// datagram on 127.0.0.1 when the user presses OK.
#pragma once

#include <cstdint>
#include <string>

namespace fl {

enum class StartMode {
    Normal,
    HandOff,
    HandOffWithoutPort,  // "SOCKETCOMM" but no usable port: runs as Normal after a message
};

struct ToolArguments {
    StartMode mode = StartMode::Normal;
    std::uint16_t port = 0;  // set in HandOff mode only, never 0 there
};

// argv[1] compared byte for byte with "SOCKETCOMM"; argv[2] read like "%d",
// its low 16 bits the port. Further arguments are ignored.
ToolArguments ParseToolArguments(int argc, const char* const* argv);

// "<SELECTED_IP>ip</SELECTED_IP>\n<SELECTED_MAC>mac</SELECTED_MAC>", no NUL.
std::string FormatHandOffPayload(const char* ip, const char* mac);

// Sends the payload once to 127.0.0.1:port from a socket bound to any address
// and port 0. True when the datagram was handed to the system; callers may
// ignore the result (nothing listening is not an error for the tool).
bool SendHandOff(std::uint16_t port, const char* ip, const char* mac);

}  // namespace fl
