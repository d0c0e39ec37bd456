// Qt ends the program with abort() and advises reinstalling it when the
// display that DISPLAY or WAYLAND_DISPLAY names does not answer (a stale
// DISPLAY over ssh, a server that went away). While a DisplayGuard lives, that
// end becomes the tool's own line on standard error and exit status 1; the
// messages Qt writes meanwhile are held back, and written only if it starts.
#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

namespace fl {

class DisplayGuard {
  public:
    DisplayGuard();
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;

  private:
    // Whether a platform plugin said, in what was held back, that its
    // display did not answer.
    static bool DisplayDidNotAnswer();
    // Hands what was held back to the handler before ours, in order.
    static void WriteHeld();
    static void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& text);

    struct Held {
        QtMsgType type;
        QString category;
        QString text;
    };
    static inline std::vector<Held> held_;
    static inline QtMessageHandler previous_ = nullptr;
};

}  // namespace fl
