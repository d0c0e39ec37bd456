#include "app/display_guard.h"

#include <unistd.h>

#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/early_start.h"

namespace fl {

DisplayGuard::DisplayGuard() { previous_ = qInstallMessageHandler(&DisplayGuard::OnMessage); }

DisplayGuard::~DisplayGuard() {
    qInstallMessageHandler(previous_);
    for (const Held& message : held_) {
        const QByteArray category = message.category.toUtf8();
        const QMessageLogContext context(nullptr, 0, nullptr, category.constData());
        previous_(message.type, context, message.text);
    }
    held_.clear();
}

void DisplayGuard::OnMessage(QtMsgType type, const QMessageLogContext& context,
                             const QString& text) {
    // Qt's words when no platform plugin could start; any other fatal message
    // is Qt's own to report.
    if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))) {
        const std::string line =
            UnopenedDisplayMessage(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
        _exit(1);
    }
    if (type == QtFatalMsg) {
        previous_(type, context, text);
        return;
    }
    held_.push_back({type, QString::fromUtf8(context.category ? context.category : ""), text});
}

}  // namespace fl
