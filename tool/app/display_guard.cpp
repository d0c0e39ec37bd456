#include "app/display_guard.h"

#include <unistd.h>

#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/tool_app.h"
#include "platform/early_start.h"

namespace fl {

DisplayGuard::DisplayGuard() { previous_ = qInstallMessageHandler(&DisplayGuard::OnMessage); }

DisplayGuard::~DisplayGuard() {
    qInstallMessageHandler(previous_);
    WriteHeld();
}

void DisplayGuard::WriteHeld() {
    for (const Held& message : held_) {
        const QByteArray category = message.category.toUtf8();
        const QMessageLogContext context(nullptr, 0, nullptr, category.constData());
        previous_(message.type, context, message.text);
    }
    held_.clear();
}

bool DisplayGuard::DisplayDidNotAnswer() {
    // What the xcb and the wayland plugins write when their display's socket
    // does not answer.
    for (const Held& message : held_) {
        if (message.text.contains(QLatin1String("could not connect to display")) ||
            message.text.contains(QLatin1String("Failed to create wl_display"))) {
            return true;
        }
    }
    return false;
}

void DisplayGuard::OnMessage(QtMsgType type, const QMessageLogContext& context,
                             const QString& text) {
    // Qt's words when no platform plugin could start, after one of them said
    // it could not reach its display; any other fatal message (a plugin name
    // that does not exist, say) is Qt's own to report.
    if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin")) &&
        DisplayDidNotAnswer()) {
        const std::string line =
            UnopenedDisplayMessage(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
        _exit(CToolApp::kExitNoDisplay);
    }
    if (type == QtFatalMsg) {
        WriteHeld();
        previous_(type, context, text);
        return;
    }
    held_.push_back({type, QString::fromUtf8(context.category ? context.category : ""), text});
}

}  // namespace fl
