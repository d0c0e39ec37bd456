// The fendal-ladrin program as a shell starts it without a display (over ssh,
// from a script): --help and --version answer on standard output, anything
// else ends with one line on standard error and exit status 1, never Qt's abort.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "nobody_reach.h"
#include "platform/early_start.h"
#include "vemo/vemo_version.h"

namespace {

using namespace std::chrono_literals;

// Runs the built program with no display and the given environment on top.
fl::test::RunResult RunWithoutDisplay(const std::vector<std::string>& arguments,
                                      const std::vector<std::string>& environment = {}) {
    std::vector<std::string> argv{"/usr/bin/env",    "-u", "DISPLAY",        "-u",
                                  "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM"};
    argv.insert(argv.end(), environment.begin(), environment.end());
    argv.push_back(FL_TOOL_EXECUTABLE);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return fl::test::RunProgram(argv, {}, 30s);
}

TEST(ToolStart, HelpAndVersionNeedNoDisplay) {
    const fl::test::RunResult help = RunWithoutDisplay({"--help"});
    EXPECT_EQ(help.exit_code, 0) << help.error_text;
    EXPECT_EQ(help.error_text, "");
    std::string text;
    for (const std::string& line : help.lines) text += line + "\n";
    EXPECT_EQ(text, fl::ToolHelpText());

    const fl::test::RunResult version = RunWithoutDisplay({"--version"});
    EXPECT_EQ(version.exit_code, 0) << version.error_text;
    EXPECT_EQ(version.error_text, "");
    const auto folder =
        std::filesystem::canonical(std::filesystem::path(FL_TOOL_EXECUTABLE).parent_path());
    EXPECT_EQ(version.lines, (std::vector<std::string>{"fendal-ladrin " VEMO_VERSION_TEXT
                                                       " (libvemo.so.2 " VEMO_VERSION_TEXT " at " +
                                                       (folder / "libvemo.so.2").string() + ")"}));
}

TEST(ToolStart, WithoutDisplayOneLineOnStandardErrorAndExitOne) {
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
        std::string platform;
    };
    const std::vector<Case> cases = {
        {{}, {}, ""},
        {{"SOCKETCOMM", "5000"}, {}, ""},
        {{}, {"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=wayland-0"}, "xcb"},
        {{}, {"QT_QPA_PLATFORM=wayland", "DISPLAY=:0"}, "wayland"},
    };
    for (const Case& c : cases) {
        const fl::test::RunResult run = RunWithoutDisplay(c.arguments, c.environment);
        EXPECT_EQ(run.exit_code, 1) << "platform [" << c.platform << "] " << run.error_text;
        EXPECT_TRUE(run.lines.empty()) << c.platform;
        EXPECT_EQ(run.error_text, fl::NoDisplayMessage(c.platform));
    }
}

// An X display number no server listens on: neither its socket nor its lock
// file exists.
std::string UnservedDisplay() {
    for (int number = 97; number < 200; ++number) {
        const std::string n = std::to_string(number);
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + n) &&
            !std::filesystem::exists("/tmp/.X" + n + "-lock")) {
            return ":" + n;
        }
    }
    return {};
}

// A display that is named but does not answer (a stale DISPLAY over ssh):
// the same one line and status 1, with what Qt wrote on the way held back.
TEST(ToolStart, DisplayThatDoesNotAnswerOneLineOnStandardErrorAndExitOne) {
    const std::string display = UnservedDisplay();
    ASSERT_FALSE(display.empty());
    const std::vector<std::vector<std::string>> environments = {
        {"DISPLAY=" + display},
        {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb"},
    };
    for (const auto& environment : environments) {
        const fl::test::RunResult run = RunWithoutDisplay({}, environment);
        EXPECT_EQ(run.exit_code, 1) << environment.back() << ": " << run.error_text;
        EXPECT_TRUE(run.lines.empty()) << environment.back();
        EXPECT_EQ(run.error_text, fl::UnopenedDisplayMessage(display.c_str(), nullptr))
            << environment.back();
    }
}

// A platform that does not exist is not a missing display: Qt reports it
// itself, after what it wrote on the way, and the tool's line stays out.
TEST(ToolStart, UnknownPlatformIsQtsOwnToReportWithWhatItWroteFirst) {
    const std::string display = UnservedDisplay();
    ASSERT_FALSE(display.empty());
    // Qt aborts: no core file is left behind.
    const fl::test::RunResult run =
        fl::test::RunProgram({"/bin/sh", "-c", "ulimit -c 0 && exec \"$@\"", "sh", "/usr/bin/env",
                              "-u", "WAYLAND_DISPLAY", "DISPLAY=" + display,
                              "QT_QPA_PLATFORM=nosuchplatform", FL_TOOL_EXECUTABLE},
                             {}, 30s);
    EXPECT_NE(run.exit_code, 0);
    EXPECT_NE(run.exit_code, 1);
    const std::size_t notFound =
        run.error_text.find("Could not find the Qt platform plugin \"nosuchplatform\"");
    ASSERT_NE(notFound, std::string::npos) << run.error_text;
    EXPECT_GT(run.error_text.find("no Qt platform plugin could be initialized"), notFound)
        << run.error_text;
    EXPECT_EQ(run.error_text.find("no X or Wayland display"), std::string::npos) << run.error_text;
}

// Where Qt starts, what it wrote while it started is not lost: held back, it
// follows in order, each under its category. Offscreen, in a network
// namespace of its own, so the window's scan reaches no network. Root in a
// user namespace of its own can't enter a 0700 home of another user, so the
// tool runs from where nobody could reach it too.
TEST(ToolStart, WhatQtWritesWhileItStartsFollowsWhenItStarts) {
    fl::test::ChildProcess tool(
        {"/usr/bin/unshare", "--map-root-user", "--net", "/usr/bin/env", "-u", "DISPLAY", "-u",
         "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=offscreen", "QT_LOGGING_RULES=qt.qpa.plugin=true",
         fl::test::ProgramForNobody(FL_TOOL_EXECUTABLE)},
        {});
    const std::string loaded =
        "qt.qpa.plugin: Successfully loaded Qt platform plugin \"offscreen\"";
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (tool.ErrorText().find(loaded) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
    }
    const std::string text = tool.ErrorText();
    tool.Stop();
    const std::size_t attempt =
        text.find("qt.qpa.plugin: Attempting to load Qt platform plugin \"offscreen\"");
    ASSERT_NE(attempt, std::string::npos) << text;
    EXPECT_GT(text.find(loaded), attempt) << text;
}

}  // namespace
