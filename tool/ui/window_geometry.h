// Where the main window opens: where the user left it, on the same screen,
// or else at its design size, never larger than the screen's free area.
// Kept in the tool's own file beside settings.dat, which other programs read.
#pragma once

#include <QSize>

class QWidget;

namespace fl {

// The tool's own settings file, shared by everything the window remembers.
inline constexpr const char* kToolSettingsOrganisation = "fendal-ladrin";
inline constexpr const char* kToolSettingsApplication = "window";

// The saved size and position, else firstSize (grown to the window's
// minimum) within the available geometry of the window's screen.
void RestoreWindowGeometry(QWidget& window, QSize firstSize);
void SaveWindowGeometry(const QWidget& window);

}  // namespace fl
