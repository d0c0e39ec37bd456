#include "ui/program_icon.h"

#include <QSize>
#include <QString>

// Outside any namespace: Q_INIT_RESOURCE declares the global function that
// registers the resources, and naming it keeps them linked in from the
// static library.
static void RegisterIconResources() { Q_INIT_RESOURCE(fendal_ladrin); }

namespace fl {

QIcon ProgramIcon() {
    RegisterIconResources();
    QIcon icon;
    for (int size : {16, 32, 48, 256}) {
        icon.addFile(QString(":/icons/fendal_ladrin_%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

}  // namespace fl
