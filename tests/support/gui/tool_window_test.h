// What the tests of the tool's main window with the real library share: a
// settings folder of each test's own, the message boxes recorded instead of
// shown, the window opened as the tool opens it, and its rows and Settings
// dialog driven as a user would.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "core/module_cells.h"
#include "event_loop_wait.h"
#include "modal_answerer.h"
#include "platform/library_binding.h"
#include "ui/main_dialog.h"
#include "ui/message_box.h"
#include "ui/module_list_ctrl.h"
#include "ui/settings_dialog.h"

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

// Clicks a check box of the Settings dialog on its box.
inline void Tick(fl::CSettings* settings, const char* name) {
    auto* box = settings->findChild<QCheckBox*>(name);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

class ToolWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "tool_window_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        configHome_ = pattern;
        setenv("XDG_CONFIG_HOME", configHome_.c_str(), 1);
    }
    void TearDown() override {
        std::error_code error;
        std::filesystem::remove_all(configHome_, error);
        EXPECT_FALSE(error) << configHome_ << ": " << error.message();
    }

    // The library found as the tool finds it unless libraryPath is set; every
    // message recorded in messages.
    fl::ToolOptions Options() {
        return {libraryPath, [this](const fl::ShownMessage& shown) { messages.push_back(shown); }};
    }

    std::unique_ptr<fl::CMainDialog> OpenWindow() {
        auto window = std::make_unique<fl::CMainDialog>(library, Options());
        EXPECT_TRUE(window->OnInitDialog());
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    std::string configHome_;
    std::vector<fl::ShownMessage> messages;
    std::string libraryPath;
    fl::LibraryBinding library;  // the windows' binding; outlives them
};

}  // namespace fl::test
