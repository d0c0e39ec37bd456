#include "ui/window_geometry.h"

#include <QByteArray>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace fl {
namespace {

constexpr const char* kGeometryKey = "main/geometry";

QSettings ToolSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope,
                     QString::fromLatin1(kToolSettingsOrganisation),
                     QString::fromLatin1(kToolSettingsApplication));
}

}  // namespace

void RestoreWindowGeometry(QWidget& window, QSize firstSize) {
    // restoreGeometry puts the window back on its screen when that still
    // exists, and within the screen it lands on.
    const QByteArray saved = ToolSettings().value(QString::fromLatin1(kGeometryKey)).toByteArray();
    if (!saved.isEmpty() && window.restoreGeometry(saved)) return;
    QSize size = firstSize.expandedTo(window.minimumSize());
    if (const QScreen* screen = window.screen()) {
        const QRect available = screen->availableGeometry();
        // The frame takes its share of the free area too; its width is known
        // once the window system has a window for it (where it can tell before
        // the window shows).
        (void)window.winId();
        const QSize frame = window.frameGeometry().size() - window.geometry().size();
        size = size.boundedTo(available.size() - frame);
        window.resize(size);
        QRect placed(window.frameGeometry().topLeft(), size + frame);
        placed.moveCenter(available.center());
        window.move(placed.topLeft());
        return;
    }
    window.resize(size);
}

void SaveWindowGeometry(const QWidget& window) {
    QSettings settings = ToolSettings();
    settings.setValue(QString::fromLatin1(kGeometryKey), window.saveGeometry());
}

}  // namespace fl
