// Benchmark of the tool's start as a user sees it: from the exec of
// fendal-ladrin to its main window's first painted frame on an X server. The
// program runs under an Xvfb of the benchmark's own (black root, no window
// manager), in a network namespace with only loopback, with no settings
// file. The X server tells when the window is mapped (MapNotify on the root);
// the window's area of the screen is then read every millisecond until it
// holds more than one colour, which a frame the toolkit painted does and the
// black root under an unpainted window does not. Prints a Markdown section
// and, with --write, puts it into the performance document.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench_clock.h"
#include "child_process.h"
#include "performance_doc.h"
#include "private_netns.h"
#include "report_text.h"
#include "statistics.h"

namespace bench {
namespace {

using std::chrono::milliseconds;

// Exit status for a run that could not take place; main passes it on, so it stays apart from 0 for
// done, 1 for an error and 2 for wrong arguments.
constexpr int kSkipped = 77;
// Opens the section's text and is also what WriteSection is given, so both uses must stay the same
// string.
constexpr const char* kHeading = "## Window start";
constexpr const char* kXvfb = "/usr/bin/Xvfb";
constexpr milliseconds kServerLimit{10000};
// One budget for both waits of a start: if mapping took 15 s, painting has 5 s left.
constexpr milliseconds kFrameLimit{20000};
// Measured starts only; with the unmeasured one before them the tool is started 16 times.
constexpr std::size_t kRuns = 15;
// Bad requests for a window that went away meanwhile are expected.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// An Xvfb on the first free display number from 90, ended with the object.
class VirtualScreen {
  public:
    // Launches at most one server: once a number is taken, the constructor either returns with an
    // open display or throws, and does not go on to the next number. When it throws, the
    // destructor does not run, but server_ is a finished member and is still destroyed.
    VirtualScreen() {
        for (int number = 90; number < 140; ++number) {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
            if (std::filesystem::exists(socket) ||
                std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) {
                continue;
            }
            name_ = ":" + std::to_string(number);
            server_ = std::make_unique<fl::test::ChildProcess>(
                std::vector<std::string>{kXvfb, name_, "-screen", "0", "1280x1024x24", "-br",
                                         "-nolisten", "tcp"},
                fl::test::SpawnOptions{});
            const auto deadline = std::chrono::steady_clock::now() + kServerLimit;
            while (std::chrono::steady_clock::now() < deadline) {
                // XOpenDisplay gives null until the server accepts connections, so trying it is
                // the test of readiness.
                if ((display_ = XOpenDisplay(name_.c_str())) != nullptr) return;
                // A server that has ended will not answer any more, so the rest of the limit is
                // not waited out.
                if (server_->WaitExit(milliseconds(0))) break;
                std::this_thread::sleep_for(milliseconds(10));
            }
            throw std::runtime_error("Xvfb " + name_ + " did not answer within " +
                                     std::to_string(kServerLimit.count()) +
                                     " ms: " + server_->ErrorText());
        }
        throw std::runtime_error("no free X display number from :90 to :139");
    }
    // The connection is closed before the server is stopped. The other way round Xlib would find
    // the connection broken, and its handler for that ends the process; IgnoreXErrors covers only
    // errors the server reports.
    ~VirtualScreen() {
        if (display_ != nullptr) XCloseDisplay(display_);
        (void)server_->Stop();
    }
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    const std::string& Name() const { return name_; }
    Display* display() const { return display_; }

  private:
    std::string name_;
    std::unique_ptr<fl::test::ChildProcess> server_;
    // Owned here, so users of display() must not close it. Never null in a finished object, as the
    // constructor throws otherwise.
    Display* display_ = nullptr;
};

// Both times count from the same moment just before the process is spawned, so painted_ms includes
// mapped_ms.
struct StartRun {
    double mapped_ms = 0;
    double painted_ms = 0;
};

// The next top-level window mapped (not a popup), with its area; none by deadline.
std::optional<XWindowAttributes> NextMappedWindow(Display* display,
                                                  std::chrono::steady_clock::time_point deadline) {
    while (std::chrono::steady_clock::now() < deadline) {
        // XNextEvent blocks on an empty queue, which would hold up the deadline check; it is
        // called only when XPending reports an event.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            // The mask on the root also brings events for windows created, moved or destroyed;
            // those are passed over here.
            if (event.type != MapNotify || event.xmap.override_redirect) continue;
            XWindowAttributes attributes;
            // Gives 0 when the window is already gone, and the search goes on. Windows of 1 pixel
            // in width or height are not taken for the main window.
            if (XGetWindowAttributes(display, event.xmap.window, &attributes) != 0 &&
                attributes.width > 1 && attributes.height > 1) {
                return attributes;
            }
        }
        std::this_thread::sleep_for(milliseconds(1));
    }
    return std::nullopt;
}

// Whether the screen's area under the window holds more than one colour.
bool Painted(Display* display, const XWindowAttributes& window) {
    // Read from the root, which includes the windows on top of it. The position fits because a
    // top-level window's x and y are relative to its parent, and without a window manager that is
    // the root. An area reaching beyond the screen is an X error and gives null, which counts as
    // not painted.
    XImage* image = XGetImage(display, DefaultRootWindow(display), window.x, window.y,
                              static_cast<unsigned>(window.width),
                              static_cast<unsigned>(window.height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    const unsigned long first = XGetPixel(image, 0, 0);
    bool more = false;
    // Compares every fourth pixel of every fourth row with the top left one: 800x600 takes at most
    // 200 x 150 = 30,000 looks. The first difference ends both loops.
    for (int y = 0; y < window.height && !more; y += 4) {
        for (int x = 0; x < window.width && !more; x += 4) more = XGetPixel(image, x, y) != first;
    }
    XDestroyImage(image);
    return more;
}

StartRun StartOnce(const VirtualScreen& screen, const std::string& config_home) {
    Display* display = screen.display();
    // Selected before the tool is spawned, or a fast start could map its window unseen. XSync then
    // waits until the server has handled the request.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True);  // what earlier runs left behind is dropped
    // Taken before the spawn, so creating the process and the short run of env count too.
    const std::int64_t start = MonotonicNs();
    // env sets the variables and then becomes the tool in the same process, so Stop below reaches
    // the tool itself. The xcb platform keeps Qt on this X server even when the session offers
    // Wayland.
    fl::test::ChildProcess tool({"/usr/bin/env", "DISPLAY=" + screen.Name(), "QT_QPA_PLATFORM=xcb",
                                 "XDG_CONFIG_HOME=" + config_home, FL_BENCH_TOOL},
                                fl::test::SpawnOptions{});
    const auto deadline = std::chrono::steady_clock::now() + kFrameLimit;
    const std::optional<XWindowAttributes> window = NextMappedWindow(display, deadline);
    if (!window) {
        throw std::runtime_error("the tool's window was not mapped within " +
                                 std::to_string(kFrameLimit.count()) + " ms: " + tool.ErrorText());
    }
    StartRun run;
    // Late by up to the 1 ms sleep between polls plus a round trip to the server.
    run.mapped_ms = static_cast<double>(MonotonicNs() - start) / 1e6;
    // The area is looked at before the deadline is checked, so a window mapped at the last moment
    // still gets one look.
    while (!Painted(display, *window)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            throw std::runtime_error("the tool's window was not painted within " +
                                     std::to_string(kFrameLimit.count()) + " ms");
        }
        std::this_thread::sleep_for(milliseconds(1));
    }
    // Read before the tool is stopped, so its shutdown is not in the time.
    run.painted_ms = static_cast<double>(MonotonicNs() - start) / 1e6;
    (void)tool.Stop();
    return run;
}

// Needs at least one run: the lowest and highest are read through iterators that an empty list
// would leave at its end.
std::string Section(const std::vector<StartRun>& runs) {
    std::vector<double> mapped, painted;
    for (const StartRun& run : runs) {
        mapped.push_back(run.mapped_ms);
        painted.push_back(run.painted_ms);
    }
    const auto lowest = [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
    };
    const auto highest = [](const std::vector<double>& v) {
        return *std::max_element(v.begin(), v.end());
    };
    std::ostringstream out;
    out << kHeading << "\n\n"
        << "What is measured: the tool's start as a user sees it, from the exec of "
           "`fendal-ladrin` to the first painted frame of its main window, not from the "
           "window's construction: the loading of the program, its libraries and Qt, the "
           "binding of the discovery library and the first paint are all inside. The program "
           "runs under an Xvfb of the benchmark's own (1280x1024, 24 bits, black root, no "
           "window manager) in a network namespace with only loopback, with no settings file; "
           "a new process per run. Mapped: the X server's MapNotify of the window. Painted: "
           "the window's area of the screen, read every millisecond after that, first holds "
           "more than one colour (the black root under an unpainted window holds one). "
        << runs.size() << " runs; no load added.\n\n"
        << "Measured " << TodayText() << " on " << MachineText()
        << ". Rerun: `ctest --test-dir build -L bench -R window_start_bench -V`.\n\n"
        << "| from exec to | median | lowest | highest |\n|---|---|---|---|\n"
        << "| window mapped | " << Format("%.1f ms", Median(mapped)) << " | "
        << Format("%.1f ms", lowest(mapped)) << " | " << Format("%.1f ms", highest(mapped))
        << " |\n"
        << "| first painted frame | " << Format("%.1f ms", Median(painted)) << " | "
        << Format("%.1f ms", lowest(painted)) << " | " << Format("%.1f ms", highest(painted))
        << " |\n";
    return out.str();
}

int Run(const std::string& write_path) {
    if (!std::filesystem::exists(kXvfb)) {
        std::printf("SKIPPED: %s is missing (scripts/setup-deps test)\n", kXvfb);
        return kSkipped;
    }
    // Must come before the server and the tool are spawned, as child processes inherit the network
    // namespace. An empty answer means it was entered.
    if (const std::string why = fl::test::EnterPrivateNetworkNamespace(); !why.empty()) {
        std::printf("SKIPPED: %s\n", why.c_str());
        return kSkipped;
    }
    // Holds for the whole process and is set before the first connection; Xlib's own handler would
    // end the benchmark at the first bad request.
    XSetErrorHandler(&IgnoreXErrors);
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char config_home[] = "/tmp/fl-window-start-XXXXXX";
    if (mkdtemp(config_home) == nullptr) throw std::runtime_error("no scratch folder");
    std::vector<StartRun> runs;
    try {
        // Lives inside the try block, so the server is stopped before the folder is removed, on
        // success and on an exception alike.
        const VirtualScreen screen;
        // Once unmeasured: the first start reads the files from disk.
        (void)StartOnce(screen, config_home);
        for (std::size_t i = 0; i < kRuns; ++i) {
            runs.push_back(StartOnce(screen, config_home));
            std::fprintf(stderr, "start #%zu: mapped %.1f ms, painted %.1f ms\n", i + 1,
                         runs.back().mapped_ms, runs.back().painted_ms);
        }
    } catch (...) {
        // The plain array has no destructor to remove the folder, so it is done here before main
        // gets the exception.
        std::filesystem::remove_all(config_home);
        throw;
    }
    std::filesystem::remove_all(config_home);
    const std::string section = Section(runs);
    std::printf("%s", section.c_str());
    if (!write_path.empty()) {
        WriteSection(write_path, kHeading, section);
        std::printf("\nwritten to %s\n", write_path.c_str());
    }
    return 0;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    std::string write_path;
    // The option without its path leaves argc at 2 and ends in the usage text.
    if (argc == 3 && std::string(argv[1]) == "--write") {
        write_path = argv[2];
    } else if (argc != 1) {
        std::printf("usage: window_start_bench [--write PATH]\n");
        return 2;
    }
    try {
        return bench::Run(write_path);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "window_start_bench: %s\n", error.what());
        return 1;
    }
}
