#include <QApplication>
#include <QIcon>
#include <QString>
#include <vector>

#include "app/tool_app.h"
#include "core/strings.h"

int main(int argc, char** argv) {
    // Kept before Qt takes its own options out of argv, so the arguments are
    // read by position exactly as they were given.
    const std::vector<const char*> arguments(argv, argv + argc);

    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(fl::text::kProgramName));
    // The icon lives in the window library; naming it here keeps it linked in.
    Q_INIT_RESOURCE(fendal_ladrin);
    QIcon icon;
    for (int size : {16, 32, 48, 256}) {
        icon.addFile(QString(":/icons/fendal_ladrin_%1.png").arg(size), QSize(size, size));
    }
    QApplication::setWindowIcon(icon);

    fl::LibraryBinding library;
    fl::CToolApp tool(library);
    return tool.InitInstance(static_cast<int>(arguments.size()), arguments.data());
}
