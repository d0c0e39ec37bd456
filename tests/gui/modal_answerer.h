// Answers the tool's modal windows while it waits in them: the configure
// dialog and the module menu. Whatever a test does not expect is cancelled
// and counted.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "ui/configure_dialog.h"

class ModalAnswerer {
  public:
    std::function<void(fl::CConfigureDialog&)> onDialog;
    std::function<void(QMenu&)> onMenu;
    int dialogs = 0;
    int menus = 0;
    std::vector<QString> dialogTitles;

    ModalAnswerer() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }

  private:
    void Poll() {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            if (!FirstSight(*menu)) return;
            ++menus;
            if (onMenu) {
                onMenu(*menu);
            } else {
                menu->close();
            }
            return;
        }
        if (auto* dialog = qobject_cast<fl::CConfigureDialog*>(QApplication::activeModalWidget())) {
            if (!FirstSight(*dialog)) return;
            ++dialogs;
            dialogTitles.push_back(dialog->windowTitle());
            if (onDialog) {
                onDialog(*dialog);
            } else {
                dialog->reject();
            }
        }
    }

    // A window is answered once (a later one may reuse the same address).
    static bool FirstSight(QObject& window) {
        if (window.property("answered").toBool()) return false;
        window.setProperty("answered", true);
        return true;
    }

    QTimer timer_;
};

// Picks a menu entry as the keyboard would.
inline void ChooseMenuEntry(QMenu& menu, const char* entry) {
    for (QAction* action : menu.actions()) {
        if (action->text() == QString::fromLatin1(entry)) {
            menu.setActiveAction(action);
            QTest::keyClick(&menu, Qt::Key_Return);
            return;
        }
    }
    ADD_FAILURE() << "no menu entry " << entry;
    menu.close();
}
