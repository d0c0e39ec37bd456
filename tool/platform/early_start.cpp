/*
 * These functions work on the arguments and environment values passed to them and return a
 * decision or a text; none reads the environment, prints or exits. The result of ChosenPlatform is
 * what DisplayAvailable and NoDisplayMessage take, and both cut it down with PluginName, so the
 * decision and its message look at the same plugin.
 */
#include "platform/early_start.h"

#include <cstring>
#include <string_view>

namespace fl {
namespace {

bool IsSet(const char* value) { return value != nullptr && value[0] != '\0'; }

// "xcb:nograb" names the plugin xcb with an option; "wayland;xcb" is a list
// Qt tries in order, so the first entry decides what is needed.
std::string_view PluginName(std::string_view platform) {
    // Without a separator find_first_of gives npos and the whole text is kept. The view points
    // into the caller's string, which must outlive it.
    return platform.substr(0, platform.find_first_of(":;"));
}

}  // namespace

EarlyRequest ReadEarlyRequest(int argc, const char* const* argv) {
    if (argc < 2 || argv[1] == nullptr) return EarlyRequest::Window;
    if (std::strcmp(argv[1], "--help") == 0) return EarlyRequest::Help;
    if (std::strcmp(argv[1], "--version") == 0) return EarlyRequest::Version;
    return EarlyRequest::Window;
}

std::string ChosenPlatform(int argc, const char* const* argv, const char* qpaPlatform) {
    // Stopping one short of argc keeps argv[i + 1] in range; a "-platform" with no value after it
    // is passed over and the variable decides.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0) return argv[i + 1];
    }
    // The empty text also stands in for a null pointer, from which a std::string must not be
    // built.
    return IsSet(qpaPlatform) ? qpaPlatform : "";
}

bool DisplayAvailable(const std::string& platform, const char* display,
                      const char* waylandDisplay) {
    const std::string_view plugin = PluginName(platform);
    if (plugin.empty()) return IsSet(display) || IsSet(waylandDisplay);
    if (plugin == "xcb") return IsSet(display);
    // A prefix test, so "wayland-egl" counts as well. On a name shorter than seven characters
    // substr just gives all of it.
    if (plugin.substr(0, 7) == "wayland") return IsSet(waylandDisplay);
    return true;
}

const char* ToolHelpText() {
    return R"(Usage: fendal-ladrin [SOCKETCOMM PORT]
Lists the network modules of the family on the local Ethernet segments and sets
their IP settings, through the discovery library libvemo.so.2.

  SOCKETCOMM PORT  module-picker mode: when the window is closed with OK, the
                   chosen module's IP and MAC texts are sent in one UDP datagram
                   to 127.0.0.1 at PORT
  --help           this text
  --version        the program's version and the library it would load

The window needs an X or Wayland display. Without one, vemo(1) does the same
from a shell.

Exit status: 0 the window was closed; 1 no display; 2 the library libvemo.so.2
is missing, of the wrong version or lacks an entry point.
)";
}

std::string NoDisplayMessage(const std::string& platform) {
    std::string message = "fendal-ladrin: no X or Wayland display is available (";
    const std::string_view plugin = PluginName(platform);
    if (plugin == "xcb") {
        message += "DISPLAY is not set";
    } else if (plugin.substr(0, 7) == "wayland") {
        message += "WAYLAND_DISPLAY is not set";
    } else {
        // DisplayAvailable is false for just three kinds of name: xcb, wayland and the empty one.
        // After such a refusal this branch therefore means Qt's default.
        message += "neither DISPLAY nor WAYLAND_DISPLAY is set";
    }
    return message + "); the command-line program vemo needs none\n";
}

std::string UnopenedDisplayMessage(const char* display, const char* waylandDisplay) {
    // With ":0" and "wayland-0" this grows to "DISPLAY=:0 or WAYLAND_DISPLAY=wayland-0"; with both
    // unset it stays empty and the message names no display.
    std::string named;
    if (IsSet(display)) named = std::string("DISPLAY=") + display;
    if (IsSet(waylandDisplay)) {
        named += (named.empty() ? "WAYLAND_DISPLAY=" : " or WAYLAND_DISPLAY=");
        named += waylandDisplay;
    }
    const std::string why = named.empty() ? "none could be opened" : "none answers at " + named;
    return "fendal-ladrin: no X or Wayland display is available (" + why +
           "); the command-line program vemo needs none\n";
}

}  // namespace fl
