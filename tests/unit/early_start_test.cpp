// What the tool settles before Qt starts: --help and --version, and whether a
// display is there for the window, from the command line and the environment.
#include "platform/early_start.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/library_description.h"

namespace {

using fl::EarlyRequest;

// Matching is exact: case, short forms and longer words such as "--versions" all fall through to
// the window.
TEST(EarlyStart, OnlyTheFirstArgumentAsksForHelpOrVersion) {
    struct Case {
        std::vector<const char*> arguments;  // after the program name
        EarlyRequest request;
    };
    const std::vector<Case> cases = {
        {{}, EarlyRequest::Window},
        {{"--help"}, EarlyRequest::Help},
        {{"--version"}, EarlyRequest::Version},
        {{"--help", "SOCKETCOMM"}, EarlyRequest::Help},
        // The hand-off rule reads further arguments as they stand.
        {{"SOCKETCOMM", "--help"}, EarlyRequest::Window},
        {{"SOCKETCOMM", "--version"}, EarlyRequest::Window},
        {{"-h"}, EarlyRequest::Window},
        {{"--HELP"}, EarlyRequest::Window},
        {{"--versions"}, EarlyRequest::Window},
        {{"help"}, EarlyRequest::Window},
    };
    for (const Case& c : cases) {
        // The program name takes index 0, so the first real argument is at 1. No null pointer ends
        // this array, so the count passed below is the only bound.
        std::vector<const char*> argv{"fendal-ladrin"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        std::string shown;
        // Brackets around each argument keep the failure text readable when a case has several
        // arguments or none.
        for (const char* argument : c.arguments) shown += std::string("[") + argument + "]";
        EXPECT_EQ(fl::ReadEarlyRequest(static_cast<int>(argv.size()), argv.data()), c.request)
            << shown;
    }
}

// The option wins over the environment value, here offscreen over xcb. Without it the environment
// value is used as it stands, and a null one gives an empty name just as an empty one does.
TEST(EarlyStart, PlatformComesFromTheCommandLineBeforeTheEnvironment) {
    const char* withOption[] = {"fendal-ladrin", "-platform", "offscreen"};
    EXPECT_EQ(fl::ChosenPlatform(3, withOption, "xcb"), "offscreen");
    const char* plain[] = {"fendal-ladrin", "SOCKETCOMM", "5000"};
    EXPECT_EQ(fl::ChosenPlatform(3, plain, "wayland"), "wayland");
    EXPECT_EQ(fl::ChosenPlatform(3, plain, ""), "");
    EXPECT_EQ(fl::ChosenPlatform(3, plain, nullptr), "");
    // "-platform" without a name is Qt's problem, not a platform.
    const char* dangling[] = {"fendal-ladrin", "-platform"};
    // The count is 2, so there is nothing after the option to read, and the environment value must
    // be used instead.
    EXPECT_EQ(fl::ChosenPlatform(2, dangling, "xcb"), "xcb");
}

TEST(EarlyStart, DisplayIsNeededOnlyByPlatformsThatDrawOnOne) {
    struct Case {
        const char* platform;
        const char* display;
        const char* wayland;
        bool available;
    };
    // With no platform named, either variable is enough, and an empty value counts as unset. A
    // named xcb needs DISPLAY and wayland needs WAYLAND_DISPLAY, and the other variable doesn't
    // help. Suffixes such as ":nograb" or "-egl" don't change the need, and in "wayland;xcb" the
    // second name doesn't rescue a missing Wayland display. Platforms that draw on neither are
    // available without both.
    const std::vector<Case> cases = {
        {"", nullptr, nullptr, false},
        {"", "", "", false},
        {"", ":0", nullptr, true},
        {"", nullptr, "wayland-0", true},
        {"xcb", nullptr, "wayland-0", false},
        {"xcb", ":1", nullptr, true},
        {"xcb:nograb", ":1", nullptr, true},
        {"wayland", ":0", nullptr, false},
        {"wayland", nullptr, "wayland-1", true},
        {"wayland-egl", nullptr, nullptr, false},
        {"wayland;xcb", ":0", nullptr, false},
        {"offscreen", nullptr, nullptr, true},
        {"minimal", nullptr, nullptr, true},
        {"vnc:size=800x600", nullptr, nullptr, true},
    };
    for (const Case& c : cases) {
        // The variables may be null, which must not be streamed as a C string, so the failure text
        // shows "unset" in their place.
        EXPECT_EQ(fl::DisplayAvailable(c.platform, c.display, c.wayland), c.available)
            << "platform [" << c.platform << "] DISPLAY [" << (c.display ? c.display : "unset")
            << "] WAYLAND_DISPLAY [" << (c.wayland ? c.wayland : "unset") << "]";
    }
}

TEST(EarlyStart, NoDisplayMessageIsOneLineNamingWhatIsMissing) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"xcb", "DISPLAY is not set"},
        {"wayland", "WAYLAND_DISPLAY is not set"},
    };
    for (const auto& [platform, missing] : cases) {
        const std::string message = fl::NoDisplayMessage(platform);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(message.rfind("fendal-ladrin: no X or Wayland display is available (", 0), 0u)
            << message;
        EXPECT_NE(message.find("(" + missing + ")"), std::string::npos) << message;
        // Calling back() on an empty string is undefined, so the test has to stop here first.
        ASSERT_FALSE(message.empty());
        EXPECT_EQ(message.back(), '\n');
        // The first newline must also be the last character, which rules out a second line.
        EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
    }
}

// This covers variables that are set but lead to no working display. Only non-empty ones are
// named, joined by "or" when there are two; empty and null values give the same general wording.
TEST(EarlyStart, UnopenedDisplayMessageNamesTheDisplaysTried) {
    const struct {
        const char* display;
        const char* wayland;
        std::string why;
    } cases[] = {
        {":97", nullptr, "none answers at DISPLAY=:97"},
        {nullptr, "wayland-7", "none answers at WAYLAND_DISPLAY=wayland-7"},
        {":97", "wayland-7", "none answers at DISPLAY=:97 or WAYLAND_DISPLAY=wayland-7"},
        {"", "", "none could be opened"},
        {nullptr, nullptr, "none could be opened"},
    };
    for (const auto& c : cases) {
        const std::string message = fl::UnopenedDisplayMessage(c.display, c.wayland);
        EXPECT_EQ(message, "fendal-ladrin: no X or Wayland display is available (" + c.why +
                               "); the command-line program vemo needs none\n");
    }
}

TEST(EarlyStart, HelpNamesTheHandOffAndTheExitStatuses) {
    const std::string help = fl::ToolHelpText();
    EXPECT_EQ(help.rfind("Usage: fendal-ladrin [SOCKETCOMM PORT]\n", 0), 0u) << help;
    // Looks for fragments only, so the help text can be reworded as long as both options and the
    // exit statuses 1 and 2 stay described.
    for (const char* part : {"--help", "--version", "1 no display", "2 the library"}) {
        EXPECT_NE(help.find(part), std::string::npos) << part;
    }
}

// Describes a file by its path. An empty path means that no library was found, while a path that
// doesn't exist gets the same wording as a file without a version note.
TEST(LibraryDescription, NamesVersionAndPathOrWhatIsWrong) {
    EXPECT_EQ(fl::DescribeLibraryFile(""), "libvemo.so.2 not found");
    EXPECT_EQ(fl::DescribeLibraryFile(FL_STANDIN_PATH_STANDIN_V2190),
              "libvemo.so.2 2.1.9.0 at " FL_STANDIN_PATH_STANDIN_V2190);
    EXPECT_EQ(fl::DescribeLibraryFile(FL_STANDIN_PATH_STANDIN_NO_NOTE),
              "libvemo.so.2 at " FL_STANDIN_PATH_STANDIN_NO_NOTE ", without a readable version");
    EXPECT_EQ(fl::DescribeLibraryFile("/nonexistent/libvemo.so.2"),
              "libvemo.so.2 at /nonexistent/libvemo.so.2, without a readable version");
}

// Loaded, the file's own DllGetVersion names it: a stand-in whose note says
// 2.1.1.1 but whose export reports 2.1.7.3 shows the export's numbers.
TEST(LibraryDescription, LoadedLibraryNamesWhatItsDllGetVersionReportsOrWhyItCantBeLoaded) {
    const struct {
        std::string path;
        std::string expected;
    } cases[] = {
        {"", "libvemo.so.2 not found"},
        {FL_STANDIN_PATH_STANDIN_REPORTS_2173,
         "libvemo.so.2 2.1.7.3 loaded from " FL_STANDIN_PATH_STANDIN_REPORTS_2173},
        {FL_STANDIN_PATH_STANDIN_V2050,
         "libvemo.so.2 2.0.5.0 at " FL_STANDIN_PATH_STANDIN_V2050 ", but 2.1 is needed"},
        {FL_STANDIN_PATH_STANDIN_NO_NOTE,
         "libvemo.so.2 at " FL_STANDIN_PATH_STANDIN_NO_NOTE ", without a readable version"},
        {FL_STANDIN_PATH_STANDIN_NO_GETVERSION,
         "libvemo.so.2 at " FL_STANDIN_PATH_STANDIN_NO_GETVERSION
         " can't be loaded or lacks an entry point"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fl::DescribeLoadedLibrary(c.path), c.expected);
        // Asked, the file is unloaded again.
        if (c.path.empty()) continue;
        // RTLD_NOLOAD returns a handle only if the library is already in the process and never
        // loads it, so null proves that the description released it. A library left loaded could
        // also affect later cases.
        void* still = ::dlopen(c.path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        EXPECT_EQ(still, nullptr) << c.path << " stayed loaded";
        // Even this probing call takes a reference when it succeeds, so it has to be given back.
        if (still != nullptr) ::dlclose(still);
    }
}

}  // namespace
