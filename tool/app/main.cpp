#include <QApplication>
#include <QLocale>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/display_guard.h"
#include "app/tool_app.h"
#include "core/strings.h"
#include "platform/early_start.h"
#include "platform/library_binding.h"
#include "platform/library_description.h"
#include "ui/program_icon.h"
#include "ui/window_language.h"
#include "vemo/vemo_version.h"

int main(int argc, char** argv) {
    // Kept before Qt takes its own options out of argv, so the arguments are
    // read by position exactly as they were given.
    const std::vector<const char*> arguments(argv, argv + argc);

    // Answered without a display, so they work over ssh and in scripts.
    switch (fl::ReadEarlyRequest(argc, argv)) {
        case fl::EarlyRequest::Help:
            std::fputs(fl::ToolHelpText(), stdout);
            return 0;
        case fl::EarlyRequest::Version:
            std::printf("fendal-ladrin %s (%s)\n", VEMO_VERSION_TEXT,
                        fl::DescribeLibraryFile(fl::ResolveLibraryPath()).c_str());
            return 0;
        case fl::EarlyRequest::Window:
            break;
    }
    // Qt would abort without a display, and advise reinstalling.
    const std::string platform = fl::ChosenPlatform(argc, argv, std::getenv("QT_QPA_PLATFORM"));
    if (!fl::DisplayAvailable(platform, std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"))) {
        std::fputs(fl::NoDisplayMessage(platform).c_str(), stderr);
        return fl::CToolApp::kExitNoDisplay;
    }

    // A display that is named but does not answer: the same line, not the abort.
    std::optional<fl::DisplayGuard> guard(std::in_place);
    QApplication application(argc, argv);
    guard.reset();
    QApplication::setApplicationName(QString::fromUtf8(fl::text::kProgramName));
    // Wayland compositors match the window to fendal-ladrin.desktop by this.
    QGuiApplication::setDesktopFileName(QStringLiteral("fendal-ladrin"));
    QApplication::setWindowIcon(fl::ProgramIcon());
    // The user's language, before the first window; English in C, POSIX and en.
    const fl::WindowLanguage language(QLocale::system().uiLanguages());

    fl::LibraryBinding library;
    fl::CToolApp tool(library);
    return tool.InitInstance(static_cast<int>(arguments.size()), arguments.data());
}
