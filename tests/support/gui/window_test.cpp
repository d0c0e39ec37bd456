#include "window_test.h"

#include <stdlib.h>

#include <QSettings>
#include <QTest>
#include <filesystem>
#include <optional>
#include <system_error>

#include "settings/settings_path.h"
#include "ui/module_filter_bar.h"
#include "ui/notice_line.h"

namespace fl::test {

void WindowTest::SetUp() {
    scratch_ = std::make_unique<ScratchFolder>("window_test");
    ASSERT_FALSE(scratch_->path().empty()) << "no scratch folder under /tmp";
    configHome_ = scratch_->path().string();
    setenv("XDG_CONFIG_HOME", configHome_.c_str(), 1);
    // The window's own settings (columns, size): Qt keeps the folder it
    // found first, so each test names its own.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdString(configHome_));
    // The change journal too: never the user's.
    setenv("XDG_STATE_HOME", configHome_.c_str(), 1);
    // The tool's own settings file: QSettings reads the folder once per process.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdString(configHome_));
}

void WindowTest::TearDown() {
    std::error_code error;
    std::filesystem::remove_all(configHome_, error);
    EXPECT_FALSE(error) << configHome_ << ": " << error.message();
    scratch_.reset();
}

ToolOptions WindowTest::Options() {
    ToolOptions options{libraryPath,
                        [this](const ShownMessage& shown) {
                            messages.push_back(shown);
                            if (onMessage) onMessage();
                        },
                        {}};
    if (!realProbe) {
        options.probeAddress = [this](std::uint32_t address) {
            const std::lock_guard<std::mutex> lock(probeMutex);
            probed.push_back(address);
            if (uncheckableAddresses.count(address) != 0) {
                return ProbeReport{false, ProbeMethod::Ping,
                                   "no socket for the ping: Too many open files"};
            }
            return ProbeReport{heldAddresses.count(address) != 0, ProbeMethod::Ping};
        };
    }
    return options;
}

void WindowTest::Open(CMainDialog& window) {
    ASSERT_TRUE(window.OnInitDialog());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
}

std::unique_ptr<CMainDialog> WindowTest::OpenWindow() {
    auto window = std::make_unique<CMainDialog>(library, Options());
    // A failed assertion in Open leaves only Open; the window is still returned.
    Open(*window);
    return window;
}

std::vector<JournalEntry> WindowTest::JournalEntries() {
    std::string error;
    const std::optional<JournalContents> journal = ReadJournal(ChangeJournalPath(), error);
    EXPECT_TRUE(journal) << error;
    // An unreadable journal gives an empty list after the failure is recorded.
    return journal ? journal->entries : std::vector<JournalEntry>{};
}

std::vector<std::string> WindowTest::Notices(const CMainDialog& window) {
    std::vector<std::string> texts;
    for (const CNoticeLine::Notice& notice : window.Notices().Recent()) {
        texts.push_back(notice.text.toStdString());
    }
    return texts;
}

}  // namespace fl::test
