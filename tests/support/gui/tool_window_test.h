// What the tests of the tool's main window with the real library share: the
// window over the library of this build, its rows and Settings dialog driven
// as a user would.
#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <set>
#include <string>

#include "core/module_cells.h"
#include "event_loop_wait.h"
#include "modal_answerer.h"
#include "platform/library_binding.h"
#include "ui/main_dialog.h"
#include "ui/module_list_ctrl.h"
#include "ui/settings_dialog.h"
#include "window_test.h"

namespace fl::test {

inline std::set<std::string> ListedMacs(const fl::CMainDialog& window) {
    std::set<std::string> macs;
    const fl::CModuleListCtrl& table = *window.ModuleList();
    for (int row = 0; row < table.RowCount(); ++row)
        macs.insert(table.RowText(row, fl::kColumnMac));
    return macs;
}

// Waits for exactly these rows, then a little longer to see that no other comes.
inline void ExpectRows(const CMainDialog& window, const std::set<std::string>& macs) {
    fl::test::WaitUntil([&] { return ListedMacs(window).size() >= macs.size(); }, 5000);
    QTest::qWait(300);
    EXPECT_EQ(ListedMacs(window), macs);
}

// Clicks "Settings" and, in the dialog, lets act change it before OK (with
// nothing changed the endpoints are opened again all the same).
inline void ConfirmSettings(fl::CMainDialog& window,
                            const std::function<void(fl::CSettings*)>& act = {}) {
    bool answered = false;
    fl::test::ModalAnswerer answer;
    answer.Next<CSettings>([&](CSettings& settings) {
        if (act) act(&settings);
        QTest::mouseClick(settings.findChild<QPushButton*>("okButton"), Qt::LeftButton);
        answered = true;
    });
    QTest::mouseClick(window.findChild<QPushButton*>("settingsButton"), Qt::LeftButton);
    EXPECT_TRUE(answered);
}

// Chooses the adapter of an interface in the Settings dialog's list, where it
// reads "name — address/prefix". Gives its index, -1 when it is not listed.
inline int ChooseAdapter(fl::CSettings* settings, const std::string& interfaceName) {
    auto* combo = settings->findChild<QComboBox*>("adapterCombo");
    const int index =
        combo->findText(QString::fromStdString(interfaceName + " \u2014 "), Qt::MatchStartsWith);
    if (index >= 0) combo->setCurrentIndex(index);
    return index;
}

// Clicks a check box of the Settings dialog on its box.
inline void Tick(fl::CSettings* settings, const char* name) {
    auto* box = settings->findChild<QCheckBox*>(name);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// The fixture of the network tests of the main window: a WindowTest whose
// window loads the library of this build.
// The fixture of the network tests of the main window: a WindowTest whose
// windows find the library as the tool does, unless a test sets libraryPath.
// Their namespaces are the tests' own, so the windows probe them for hosts for real.
class ToolWindowTest : public WindowTest {
  protected:
    ToolWindowTest() { realProbe = true; }
};

}  // namespace fl::test
