// The main window's adapter list, settings file and Settings dialog, over the
// scripted stand-in library, which records every VEMO_SetNetworkDevice call.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/receive_buffer_check.h"
#include "core/strings.h"
#include "event_loop_wait.h"
#include "modal_answerer.h"
#include "platform/library_binding.h"
#include "scan_response_builder.h"
#include "standin_window_test.h"
#include "ui/main_dialog.h"
#include "ui/message_box.h"
#include "ui/module_list_ctrl.h"
#include "ui/settings_dialog.h"

namespace {

using fl::CMainDialog;
using fl::CSettings;

using namespace std::string_literals;
using fl::test::ModuleAnswer;
using fl::test::WaitUntil;
using Calls = std::vector<std::pair<std::uint32_t, std::string>>;

// SetUp gives these two addresses to eth0 and eth1, so A is combo index 0 and B is index 1. The
// copies there and here have to change together.
const std::string kAddressA = "10.0.0.5";
const std::string kAddressB = "192.168.0.10";

// What the user does in the Settings dialog before the window reads it back.
struct DialogSeen {
    bool useSpecificAdapterTicked = false;
    bool comboEnabled = false;
    // An empty combo reports -1, so the start value -2 shows that the dialog was never read.
    int comboSelection = -2;
    QStringList items;
    bool dhcpTicked = false;
};

// The window is a member and so is built before SetUp runs. The tests can therefore still place a
// settings file or another adapter source, as long as they do so before Open.
class MainDialogSettingsTest : public fl::test::StandinWindowTest {
  protected:
    void SetUp() override {
        StandinWindowTest::SetUp();
        // This has to be the path the window itself reads and writes, since the tests plant bytes
        // here and read back what OK saved.
        settingsFile_ = configHome_ + "/Ostrel/Tessary Ladrin/settings.dat";
        // No prefix length is given here, so the combo shows the bare address without a slash.
        dialog_.SetAdapterSource([](fl::AdapterSettings& settings) {
            settings.adapters[0] = {"eth0", "10.0.0.5"};
            settings.adapters[1] = {"eth1", "192.168.0.10"};
            settings.adapterCount = 2;
            return true;
        });
    }

    // The temporary stream is flushed and closed at the end of its statement, so the bytes are
    // complete on disk when the window reads them. A failed assertion leaves only this helper, not
    // the calling test.
    void WriteSettingsFile(const std::string& bytes) {
        const std::string folder = settingsFile_.substr(0, settingsFile_.rfind('/'));
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        ASSERT_FALSE(error) << folder << ": " << error.message();
        std::ofstream(settingsFile_, std::ios::binary) << bytes;
    }
    // A file that can't be opened reads as an empty string. That differs from a saved file without
    // an address, which holds 4 bytes.
    std::string SettingsFile() const {
        std::ifstream in(settingsFile_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The file's identity: every save puts a new file in its place.
    ino_t SettingsInode() const {
        // Gives 0 when there is no file. A rewrite with equal bytes shows only in this number, not
        // in the contents.
        struct stat info {};
        return stat(settingsFile_.c_str(), &info) == 0 ? info.st_ino : 0;
    }

    void Open() { WindowTest::Open(dialog_); }

    // Asks for the recorded calls by index until one is not there, so the result is in call order.
    // It covers the calls since the last control_.reset(), or since the start. A null address
    // becomes "(null)" to keep it apart from an empty one, which is a different request.
    Calls NetworkDeviceCalls() {
        Calls calls;
        char address[256];
        std::uint32_t slot = 0;
        std::int32_t given = 0;
        for (std::uint32_t i = 0;
             control_.getNetworkDevice(i, &slot, address, sizeof address, &given) == 1; ++i) {
            calls.emplace_back(slot, given == 1 ? address : "(null)");
        }
        return calls;
    }
    // Clicks "Settings"; in the dialog, notes what it shows, lets act change
    // it, then presses the button named finish ("okButton" or "cancelButton").
    DialogSeen RunSettings(const std::function<void(CSettings*)>& act, const char* finish) {
        // The click on "settingsButton" returns only after the dialog has closed, so the answer
        // must be queued before it. The lambda may hold references to these locals for the same
        // reason. If no dialog came up, answered stays false and the check after the click fails.
        DialogSeen seen;
        bool answered = false;
        fl::test::ModalAnswerer answer;
        answer.Next<CSettings>([&](CSettings& settings) {
            auto* box = settings.findChild<QCheckBox*>("useSpecificAdapter");
            auto* combo = settings.findChild<QComboBox*>("adapterCombo");
            auto* dhcp = settings.findChild<QCheckBox*>("enableDhcp");
            // Read before act runs, so seen holds what the window put into the dialog and not what
            // the test changes.
            seen.useSpecificAdapterTicked = box->isChecked();
            seen.comboEnabled = combo->isEnabled();
            seen.comboSelection = combo->currentIndex();
            for (int i = 0; i < combo->count(); ++i) seen.items << combo->itemText(i);
            seen.dhcpTicked = dhcp->isChecked();
            act(&settings);
            QTest::mouseClick(settings.findChild<QPushButton*>(finish), Qt::LeftButton);
            answered = true;
        });
        QTest::mouseClick(dialog_.findChild<QPushButton*>("settingsButton"), Qt::LeftButton);
        EXPECT_TRUE(answered);
        return seen;
    }
    // Clicks 6 pixels from the left edge at half height, where the box itself is drawn. The middle
    // of a wide check box can lie beyond its label, where a click does nothing. The click toggles,
    // so a box that is already ticked gets cleared.
    static void Tick(CSettings* settings, const char* name) {
        auto* box = settings->findChild<QCheckBox*>(name);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    // Setting the index in code works on a disabled combo too, which the test of the kept
    // selection needs.
    static void Choose(CSettings* settings, int index) {
        settings->findChild<QComboBox*>("adapterCombo")->setCurrentIndex(index);
    }

    std::string settingsFile_;
    CMainDialog dialog_{library, Options()};
};

TEST_F(MainDialogSettingsTest, WithoutAFileEveryAdapterGetsAnEndpointBeforeTheEngineStarts) {
    Open();
    // The slot counts up with the adapter's place in the list: eth0 gets 0 and eth1 gets 1.
    EXPECT_EQ(NetworkDeviceCalls(), (Calls{{0, kAddressA}, {1, kAddressB}}));
    // rfind with position 0 matches only at the start, so this checks the first five calls and
    // leaves open what follows them.
    EXPECT_EQ(
        CallSequence().rfind("VEMO_SetNetworkDevice\nVEMO_SetNetworkDevice\n"
                             "VEMO_RegisterCallBackWithContext\nVEMO_Start\nVEMO_SendModuleScan\n",
                             0),
        0u)
        << CallSequence();
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(dialog_.DhcpResponderEnabled());
}

// Said in the notice line, not in a box over a window not shown yet.
TEST_F(MainDialogSettingsTest, ASmallReceiveBufferIsToldOnceAndALargeOneNever) {
    // Stock Debian's cap as the kernel reports it, and what a raised cap gives.
    control_.setReceiveBufferSize(425984);
    Open();
    EXPECT_TRUE(messages.empty()) << "no box";
    ASSERT_EQ(Notices(dialog_).size(), 1u);
    const std::string notice = Notices(dialog_)[0];
    // Compared with the shared function first, then with literal parts, so a wrong number or
    // command in the function itself would also fail.
    EXPECT_EQ(notice, fl::ReceiveBufferWarning(425984).English());
    EXPECT_NE(notice.find("425984 bytes"), std::string::npos) << notice;
    EXPECT_NE(notice.find("sudo sysctl -w net.core.rmem_max=4194304"), std::string::npos) << notice;
    // Every OK in Settings reopens the endpoints: still only the one notice.
    RunSettings([](CSettings*) {}, "okButton");
    RunSettings([](CSettings*) {}, "okButton");
    EXPECT_EQ(Notices(dialog_).size(), 1u);
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainDialogSettingsTest, ALargeEnoughReceiveBufferIsNotMentioned) {
    // Exactly the wanted size is the boundary, and it already counts as enough.
    control_.setReceiveBufferSize(VEMO_RECEIVE_BUFFER_WANTED);
    Open();
    RunSettings([](CSettings*) {}, "okButton");
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(Notices(dialog_).empty());
}

TEST_F(MainDialogSettingsTest, AStoredAdapterIsTheOnlyEndpointAndCancelChangesNothing) {
    // The s suffix keeps the zero byte. As a plain C string the text would end after "KZT", and
    // the file would lack its fourth byte.
    WriteSettingsFile("KZT\0"s + kAddressB);
    // Taken before Open, so a write during start-up would be noticed as well as one on Cancel.
    const ino_t before = SettingsInode();
    Open();
    EXPECT_EQ(NetworkDeviceCalls(), (Calls{{0, kAddressB}}));

    // One listed module gives Cancel something to lose: a rescan would empty the table.
    const ScanResponse answer = ModuleAnswer(0xA1, fl::test::Ipv4(10, 0, 0, 9));
    control_.postAnswer(&answer);
    ASSERT_TRUE(WaitUntil([&] { return dialog_.ModuleList()->RowCount() == 1; }));
    const std::uint32_t scans = control_.callCount("VEMO_SendModuleScan");

    const DialogSeen seen = RunSettings(
        [](CSettings* s) {
            // The stored address makes the dialog open with this box ticked, so the click clears
            // it. Together with the next two lines, every setting differs from the stored one when
            // Cancel is pressed.
            Tick(s, "useSpecificAdapter");
            Choose(s, 0);
            Tick(s, "enableDhcp");
        },
        "cancelButton");
    EXPECT_TRUE(seen.useSpecificAdapterTicked);
    EXPECT_TRUE(seen.comboEnabled);
    EXPECT_EQ(seen.comboSelection, 1);
    EXPECT_EQ(seen.items, (QStringList{QString::fromUtf8("eth0 \u2014 10.0.0.5"),
                                       QString::fromUtf8("eth1 \u2014 192.168.0.10")}));
    EXPECT_FALSE(seen.dhcpTicked);

    // The record is not reset in this test, so the one call left is the one from opening.
    EXPECT_EQ(NetworkDeviceCalls().size(), 1u) << "no endpoint reopened";
    EXPECT_EQ(control_.callCount("VEMO_SendModuleScan"), scans) << "no rescan";
    EXPECT_EQ(dialog_.ModuleList()->RowCount(), 1) << "table kept";
    EXPECT_EQ(SettingsInode(), before) << "no write";
    EXPECT_EQ(SettingsFile(), "KZT\0"s + kAddressB);
    EXPECT_FALSE(dialog_.DhcpResponderEnabled());

    // The cancelled choices are gone: the next dialog shows the stored one.
    const DialogSeen again = RunSettings([](CSettings*) {}, "cancelButton");
    EXPECT_TRUE(again.useSpecificAdapterTicked);
    EXPECT_EQ(again.comboSelection, 1);
    EXPECT_FALSE(again.dhcpTicked);
}

TEST_F(MainDialogSettingsTest, AStoredAddressNoAdapterHasMeansTheFirstAdapterAlone) {
    WriteSettingsFile("KZT\0"s + "172.16.1.1");
    Open();
    // An unknown address does not fall back to every adapter: only slot 0 is set, with eth0's
    // address.
    EXPECT_EQ(NetworkDeviceCalls(), (Calls{{0, kAddressA}}));
}

TEST_F(MainDialogSettingsTest, OkReopensTheEndpointsRescansAndRewritesTheFile) {
    Open();
    const ScanResponse answer = ModuleAnswer(0xA1, fl::test::Ipv4(10, 0, 0, 9));
    control_.postAnswer(&answer);
    ASSERT_TRUE(WaitUntil([&] { return dialog_.ModuleList()->RowCount() == 1; }));
    // From here the record holds only what OK causes, so the sequence below can be compared whole.
    control_.reset();

    RunSettings(
        [](CSettings* s) {
            Tick(s, "useSpecificAdapter");
            Choose(s, 1);
        },
        "okButton");
    EXPECT_EQ(NetworkDeviceCalls(), (Calls{{0, kAddressB}}));
    // Neither a stop nor a start nor a new callback: the endpoints are replaced while the library
    // runs, and the scan goes out after that.
    EXPECT_EQ(CallSequence(), "VEMO_SetNetworkDevice\nVEMO_SendModuleScan\n");
    // The module was posted as a single answer and does not answer the rescan, so the table stays
    // empty.
    EXPECT_EQ(dialog_.ModuleList()->RowCount(), 0) << "the table was emptied";
    EXPECT_EQ(SettingsFile(), "KZT\0"s + kAddressB);
    EXPECT_EQ(SettingsFile().size(), 16u);

    // OK with nothing changed still does all of it.
    control_.reset();
    // The bytes will be the same after this OK, so only a changed inode can prove the save.
    const ino_t before = SettingsInode();
    RunSettings([](CSettings*) {}, "okButton");
    EXPECT_EQ(NetworkDeviceCalls(), (Calls{{0, kAddressB}}));
    EXPECT_EQ(control_.callCount("VEMO_SendModuleScan"), 1u);
    EXPECT_NE(SettingsInode(), before);
    EXPECT_EQ(SettingsFile(), "KZT\0"s + kAddressB);
    EXPECT_TRUE(messages.empty());
}

// The list names each adapter with its address and prefix; the file stores
// the chosen address alone, byte for byte as it always has, and a file
// written so is read back to the same choice.
TEST_F(MainDialogSettingsTest, AdaptersAreListedByNameAndAddressAndTheFileKeepsTheAddressAlone) {
    dialog_.SetAdapterSource([](fl::AdapterSettings& settings) {
        // The third value is the prefix length shown after the slash. The tun0 entry leaves it out
        // and is listed without one.
        settings.adapters[0] = {"eth0", "10.0.0.5", 24};
        settings.adapters[1] = {"wlan0", "192.168.0.10", 16};
        settings.adapters[2] = {"tun0", "172.16.1.1"};  // no mask given
        settings.adapterCount = 3;
        return true;
    });
    WriteSettingsFile("KZT\0"s + "192.168.0.10");
    // Kept as raw bytes, to compare with the file after the choice has gone to tun0 and back.
    const std::string stored = SettingsFile();
    Open();
    const DialogSeen seen = RunSettings([](CSettings* s) { Choose(s, 2); }, "okButton");
    EXPECT_EQ(seen.items, (QStringList{QString::fromUtf8("eth0 \u2014 10.0.0.5/24"),
                                       QString::fromUtf8("wlan0 \u2014 192.168.0.10/16"),
                                       QString::fromUtf8("tun0 \u2014 172.16.1.1")}));
    EXPECT_EQ(seen.comboSelection, 1) << "the stored address chose wlan0";
    EXPECT_EQ(SettingsFile(), "KZT\0"s + "172.16.1.1");
    EXPECT_EQ(SettingsFile().size(), 14u);

    // Choosing the stored adapter again writes the very bytes read at the start.
    const DialogSeen again = RunSettings([](CSettings* s) { Choose(s, 1); }, "okButton");
    EXPECT_EQ(again.comboSelection, 2);
    EXPECT_EQ(SettingsFile(), stored);
    // The calls from opening and from the first OK are still in the record, so only the last one
    // belongs to this OK.
    EXPECT_EQ(NetworkDeviceCalls().back(), (std::pair<std::uint32_t, std::string>{0, kAddressB}));
}

TEST_F(MainDialogSettingsTest, TheDisabledCombosSelectionIsKeptForLaterButNotStored) {
    Open();
    control_.reset();
    // Index 1 is chosen while the box is unticked. OK must then still open both adapters and store
    // no address.
    const DialogSeen first = RunSettings([](CSettings* s) { Choose(s, 1); }, "okButton");
    EXPECT_FALSE(first.useSpecificAdapterTicked);
    EXPECT_FALSE(first.comboEnabled);
    EXPECT_EQ(first.comboSelection, 0);
    EXPECT_EQ(NetworkDeviceCalls(), (Calls{{0, kAddressA}, {1, kAddressB}}));
    EXPECT_EQ(SettingsFile(), "KZT\0"s) << "4 bytes: every adapter";

    control_.reset();
    const DialogSeen second =
        RunSettings([](CSettings* s) { Tick(s, "useSpecificAdapter"); }, "okButton");
    // The file holds only the 4 byte mark at this point, so the window itself must have remembered
    // index 1.
    EXPECT_EQ(second.comboSelection, 1) << "the earlier choice comes back";
    EXPECT_EQ(NetworkDeviceCalls(), (Calls{{0, kAddressB}}));
    EXPECT_EQ(SettingsFile(), "KZT\0"s + kAddressB);
}

TEST_F(MainDialogSettingsTest, AnAdapterListThatCantBeBuiltIsReportedAndStartUpGoesOn) {
    dialog_.SetAdapterSource([](fl::AdapterSettings&) { return false; });
    Open();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, fl::text::kNoAdapterList.english);
    EXPECT_EQ(messages[0].caption, fl::text::kCaptionError.english);
    EXPECT_EQ(messages[0].icon, fl::MessageIcon::Error);
    EXPECT_EQ(NetworkDeviceCalls(), Calls{});
    // No endpoint is set, yet the callback, the start and the scan still follow.
    EXPECT_EQ(CallSequence(),
              "VEMO_RegisterCallBackWithContext\nVEMO_Start\nVEMO_SendModuleScan\n");

    const DialogSeen seen = RunSettings([](CSettings*) {}, "okButton");
    EXPECT_TRUE(seen.items.isEmpty());
    EXPECT_EQ(seen.comboSelection, -1);
    // OK saves even with an empty list, and without an address the file means every adapter.
    EXPECT_EQ(SettingsFile(), "KZT\0"s);
}

TEST_F(MainDialogSettingsTest, WithNoAdapterAndOneToBeUsedTheWindowSaysNothingCanBeScanned) {
    struct Case {
        const char* name;
        bool listBuilt;
    };
    // Both cases leave the list empty and differ only in what the source returns, which decides
    // whether the box appears.
    for (const Case c : {Case{"no adapter", true}, Case{"list not built", false}}) {
        SCOPED_TRACE(c.name);
        messages.clear();
        control_.reset();
        WriteSettingsFile("KZT\0"s + kAddressB);
        // Each case gets its own binding and window, so no notice carries over. The binding is
        // declared first and therefore outlives the window that uses it.
        fl::LibraryBinding binding;
        CMainDialog window(binding, Options());
        window.SetAdapterSource([&](fl::AdapterSettings&) { return c.listBuilt; });
        // Called directly, so start-up runs to its end without the window's own event loop.
        ASSERT_TRUE(window.OnInitDialog());
        // The list that can't be built stays a box; that nothing can be scanned is a notice.
        std::vector<std::string> texts;
        for (const fl::ShownMessage& shown : messages) texts.push_back(shown.text);
        std::vector<std::string> expected;
        if (!c.listBuilt) expected.push_back(fl::text::kNoAdapterList.english);
        EXPECT_EQ(texts, expected);
        EXPECT_EQ(Notices(window), std::vector<std::string>{fl::text::kNoAdapterToScan.english});
        // The stored address is not passed on, since no adapter has it. Slot 0 gets an empty text
        // and not a null pointer, which would show here as "(null)".
        EXPECT_EQ(NetworkDeviceCalls(), (Calls{{0, ""}}));
    }

    // Ticked in the dialog: said again after OK; cleared: nothing to say.
    messages.clear();
    fl::LibraryBinding binding;
    CMainDialog window(binding, Options());
    window.SetAdapterSource([](fl::AdapterSettings&) { return true; });
    // Written after the window was built but before OnInitDialog, which is when the file is read.
    // Otherwise the address left by the loop would bring up the notice.
    WriteSettingsFile("KZT\0"s);
    ASSERT_TRUE(window.OnInitDialog());
    EXPECT_TRUE(Notices(window).empty());
    bool answered = false;
    fl::test::ModalAnswerer answer;
    // RunSettings clicks the button of the fixture's window, so this separate window needs the
    // same steps written out.
    answer.Next<CSettings>([&](CSettings& settings) {
        Tick(&settings, "useSpecificAdapter");
        QTest::mouseClick(settings.findChild<QPushButton*>("okButton"), Qt::LeftButton);
        answered = true;
    });
    QTest::mouseClick(window.findChild<QPushButton*>("settingsButton"), Qt::LeftButton);
    ASSERT_TRUE(answered);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Notices(window), std::vector<std::string>{fl::text::kNoAdapterToScan.english});
}

}  // namespace
