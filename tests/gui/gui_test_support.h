// Small helpers of the widget tests: scan answers as the library gives them,
// and waiting for something while the event loop runs.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <cstdint>
#include <cstring>
#include <functional>

#include "vemo/vemo.h"

namespace guitest {

// An answer with MAC 02-1A-2B-3C-4D-<macLast>, the given IP address value and
// type text; every other field absent (0xFF bytes, flag 0).
inline ScanResponse ModuleAnswer(std::uint8_t macLast, std::uint32_t ip,
                                 const char* type = nullptr) {
    ScanResponse r;
    std::memset(&r, 0xFF, sizeof r);
    r.protocol_valid = r.fb_type_valid = r.version_valid = r.ip_valid = 0;
    r.sn_valid = r.gw_valid = r.dhcp_valid = r.pswd_valid = r.hn_valid = 0;
    r.dns1_valid = r.dns2_valid = r.seed_valid = 0;
    r.mac = MacAddress{{0x02, 0x1A, 0x2B, 0x3C, 0x4D, macLast}};
    r.mac_valid = 1;
    r.ip = ip;
    r.ip_valid = 1;
    if (type != nullptr) {
        std::strncpy(r.fb_type, type, sizeof r.fb_type - 1);
        r.fb_type[sizeof r.fb_type - 1] = '\0';
        r.fb_type_valid = 1;
    }
    return r;
}

constexpr std::uint32_t Ip(unsigned a, unsigned b, unsigned c, unsigned d) {
    return (a << 24) | (b << 16) | (c << 8) | d;
}

// Runs the event loop until done() holds or timeoutMs passed; gives done().
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return done();
        QTest::qWait(2);
    }
    return true;
}

// Lets posted events that are already queued be handled.
inline void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Calls answer with the next modal dialog of type Dialog once it is open, so a
// test can drive a dialog that the code under test runs with exec(). Looks
// every few milliseconds while an event loop runs.
template <typename Dialog>
inline void OnNextModal(std::function<void(Dialog*)> answer) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        timer->stop();
        timer->deleteLater();
        answer(dialog);
    });
    timer->start();
}

}  // namespace guitest
