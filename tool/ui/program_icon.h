// The program's icon, from the resources built into the window library.
#pragma once

#include <QIcon>

namespace fl {

// The icon in every size it comes in (16, 32, 48 and 256 pixels).
QIcon ProgramIcon();

}  // namespace fl
