#include <QApplication>
#include <QIcon>
#include <vector>

#include "tool_app.h"
#include "ui/resources/strings.h"

int main(int argc, char** argv) {
    // Kept before Qt takes its own options out of argv, so the arguments are
    // read by position exactly as they were given.
    const std::vector<const char*> arguments(argv, argv + argc);

    QApplication application(argc, argv);
    QApplication::setApplicationName(fl::text::kProgramName);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/fendal-ladrin.svg")));

    fl::CToolApp tool;
    return tool.InitInstance(static_cast<int>(arguments.size()), arguments.data());
}
