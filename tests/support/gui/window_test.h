// The base of the main-window fixtures: the binding the windows get, each
// test's own settings and journal folder (XDG_CONFIG_HOME and XDG_STATE_HOME,
// which also hold the window's own QSettings file; removed afterwards), and
// the message boxes the window shows recorded in messages instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/library_binding.h"
#include "scratch_folder.h"
#include "settings/change_journal.h"
#include "ui/main_dialog.h"
#include "ui/message_box.h"
#include "ui/tool_options.h"

namespace fl::test {

class WindowTest : public ::testing::Test {
  protected:
    // The windows bind the library at libraryPath; empty: the one the tool finds itself.
    explicit WindowTest(std::string path = {}) : libraryPath(std::move(path)) {}

    void SetUp() override;
    void TearDown() override;

    // libraryPath, and every message recorded in messages; then onMessage runs, when set.
    ToolOptions Options();

    // Opens the window as exec() would, without its modal loop.
    static void Open(CMainDialog& window);
    // A window over library with Options(), opened.
    std::unique_ptr<CMainDialog> OpenWindow();
    // The entries of the change journal in this test's state folder; one that
    // can't be read fails the test.
    static std::vector<JournalEntry> JournalEntries();
    // The texts the window's notice line keeps, newest first.
    static std::vector<std::string> Notices(const CMainDialog& window);

    std::unique_ptr<ScratchFolder> scratch_;
    std::string configHome_;  // the scratch folder: XDG_CONFIG_HOME and XDG_STATE_HOME
    std::vector<ShownMessage> messages;
    // The windows' probe for hosts holding an address sends nothing: it finds
    // the addresses in heldAddresses, and records each address it is asked
    // about in probed. With realProbe the windows probe the network (only in
    // a test's own namespaces). The probe may run on other threads; probed
    // is written under probeMutex.
    std::set<std::uint32_t> heldAddresses;
    // Addresses the probe could not look for (no socket left for it).
    std::set<std::uint32_t> uncheckableAddresses;
    std::vector<std::uint32_t> probed;
    std::mutex probeMutex;
    bool realProbe = false;
    std::function<void()> onMessage;
    std::string libraryPath;
    LibraryBinding library;  // the windows' binding; outlives them
};

}  // namespace fl::test
