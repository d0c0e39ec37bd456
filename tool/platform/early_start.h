// What the tool decides before it builds its application object: requests
// that need no window (help, version), and whether there is a display for a
// window at all, so that neither ends in Qt's abort.
#pragma once

#include <string>

namespace fl {

enum class EarlyRequest {
    Window,  // the normal start, hand-off mode included
    Help,    // "--help" as the first argument
    Version  // "--version" as the first argument
};

// Only argument 1 is looked at, byte for byte, as the SOCKETCOMM rule does.
EarlyRequest ReadEarlyRequest(int argc, const char* const* argv);

// The platform Qt will use: the value of "-platform NAME" on the command line,
// else QT_QPA_PLATFORM (qpaPlatform, may be null); empty for Qt's default.
std::string ChosenPlatform(int argc, const char* const* argv, const char* qpaPlatform);

// False when the platform needs a display and none is named: the default
// and "xcb" need DISPLAY, "wayland" WAYLAND_DISPLAY (either for the default,
// which tries both). Platforms that draw without one (offscreen, vnc,
// linuxfb, ...) always count as available. Null and empty values are unset.
bool DisplayAvailable(const std::string& platform, const char* display, const char* waylandDisplay);

// The lines "fendal-ladrin --help" prints.
const char* ToolHelpText();

// "no X or Wayland display is available ..." for standard error, one line.
std::string NoDisplayMessage(const std::string& platform);

// The same line when a display is named but Qt could open none: it names the
// DISPLAY and WAYLAND_DISPLAY values that were tried (either may be null).
std::string UnopenedDisplayMessage(const char* display, const char* waylandDisplay);

}  // namespace fl
