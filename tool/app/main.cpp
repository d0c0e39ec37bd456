#include <QApplication>
#include <QString>
#include <vector>

#include "app/tool_app.h"
#include "core/strings.h"
#include "ui/program_icon.h"

int main(int argc, char** argv) {
    // Kept before Qt takes its own options out of argv, so the arguments are
    // read by position exactly as they were given.
    const std::vector<const char*> arguments(argv, argv + argc);

    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(fl::text::kProgramName));
    QApplication::setWindowIcon(fl::ProgramIcon());

    fl::LibraryBinding library;
    fl::CToolApp tool(library);
    return tool.InitInstance(static_cast<int>(arguments.size()), arguments.data());
}
