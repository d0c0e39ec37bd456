// The whole start-up routine against the scripted stand-in library: the
// command line picks the mode, the modal window runs, and in hand-off mode
// one datagram reaches a socket on 127.0.0.1.
#include "app/tool_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/strings.h"
#include "loopback_receiver.h"
#include "platform/library_binding.h"
#include "scan_response_builder.h"
#include "standin_window_test.h"
#include "ui/main_dialog.h"
#include "ui/message_box.h"
#include "ui/module_list_ctrl.h"

namespace {

using fl::CMainDialog;
using fl::CModuleListCtrl;

using fl::test::LoopbackReceiver;

// The window is created inside Run, so a test has no pointer to it and searches the application's
// top-level widgets instead. Hidden windows are skipped; null means that none is open yet.
CMainDialog* OpenMainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<CMainDialog*>(widget);
        if (dialog != nullptr && dialog->isVisible()) return dialog;
    }
    return nullptr;
}

// Once the main window is open and ready(window) holds, runs act(window);
// gives up (closing the window) after five seconds.
void WhenOpen(const std::function<bool(CMainDialog&)>& ready,
              const std::function<void(CMainDialog&)>& act) {
    // WhenOpen returns before the window exists, and the timer first fires once Run spins the
    // event loop. It therefore lives on the heap, and the lambda copies ready and act. Whatever
    // act itself captures by reference, such as a test's buttonText, must outlive Run.
    auto* timer = new QTimer;
    // The lambda's copies are const, so the tick count sits behind a shared pointer to stay
    // changeable.
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        CMainDialog* window = OpenMainWindow();
        if (window != nullptr && ready(*window)) {
            // Stopped before act runs, so that events processed during act can't trigger it a
            // second time.
            timer->stop();
            timer->deleteLater();
            act(*window);
        } else if (++*waited > 500) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "the main window never became ready";
            // Closing the window ends its modal loop, so Run returns and the test fails instead of
            // hanging.
            if (window != nullptr) window->close();
        }
    });
    timer->start(10);
}

// The fixture scripts exactly one module, so one row means that the scan's answer has reached the
// table and can be selected.
bool HasOneRow(CMainDialog& window) { return window.ModuleList()->RowCount() == 1; }
bool IsOpen(CMainDialog&) { return true; }

QString ExitButtonText(CMainDialog& window) {
    return window.findChild<QPushButton*>("exitButton")->text();
}

ScanResponse ModuleAnswer() {
    return fl::test::ScanResponseBuilder()
        .Mac(MacAddress{{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}})
        .Ip(fl::test::Ipv4(10, 0, 0, 5))
        .Build();
}

// The tool opens its own window over the scripted stand-in.
class ToolAppTest : public fl::test::StandinWindowTest {
  protected:
    // The module is scripted before any Run, so the window's scan finds it; the base set-up has to
    // come first.
    void SetUp() override {
        StandinWindowTest::SetUp();
        const ScanResponse answer = ModuleAnswer();
        control_.addModule(&answer);
    }

    // Blocks until the window has ended, so WhenOpen must be called beforehand. The program name
    // is put in front as argv[0], and tests list just the real arguments: an empty list gives an
    // argument count of 1.
    int Run(std::vector<const char*> arguments) {
        arguments.insert(arguments.begin(), "fendal-ladrin");
        fl::CToolApp tool(library, Options());
        return tool.InitInstance(static_cast<int>(arguments.size()), arguments.data());
    }

    LoopbackReceiver receiver;
};

TEST_F(ToolAppTest, OkWithARowSelectedHandsOffItsIpAndMac) {
    const std::string port = std::to_string(receiver.port());
    QString buttonText;
    WhenOpen(HasOneRow, [&](CMainDialog& window) {
        buttonText = ExitButtonText(window);
        CModuleListCtrl* table = window.ModuleList();
        table->setCurrentIndex(table->model()->index(0, 0));
        window.findChild<QPushButton*>("exitButton")->click();
    });
    EXPECT_EQ(Run({"SOCKETCOMM", port.c_str(), "ignored"}), 0);

    EXPECT_EQ(buttonText, QStringLiteral("OK"));
    const auto datagram = receiver.Receive(2000);
    ASSERT_TRUE(datagram.has_value());
    EXPECT_EQ(
        *datagram,
        "<SELECTED_IP>10.0.0.5</SELECTED_IP>\n<SELECTED_MAC>00-11-22-33-44-55</SELECTED_MAC>");
    // 13 + 8 + 14 for the IP line, 1 for the line break and 14 + 17 + 15 for the MAC make 82, so
    // no terminating zero or final line break is sent.
    EXPECT_EQ(datagram->size(), 82u);
    EXPECT_FALSE(receiver.Receive(200).has_value()) << "more than one datagram";
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(library.handle, nullptr) << "the library is unbound before the hand-off";
    EXPECT_EQ(control_.callCount("VEMO_Stop"), 1u);
}

TEST_F(ToolAppTest, OkWithoutSelectionOrClosingTheWindowHandsOffEmptyTexts) {
    const std::vector<std::pair<const char*, std::function<void(CMainDialog&)>>> endings = {
        {"OK, nothing selected",
         [](CMainDialog& window) { window.findChild<QPushButton*>("exitButton")->click(); }},
        {"window closed, row selected",
         [](CMainDialog& window) {
             // The row is selected on purpose: a selection counts only when the window ends with
             // OK, so closing it must still send empty texts.
             CModuleListCtrl* table = window.ModuleList();
             table->setCurrentIndex(table->model()->index(0, 0));
             window.close();
         }},
    };
    for (const auto& [name, ending] : endings) {
        const std::string port = std::to_string(receiver.port());
        WhenOpen(HasOneRow, ending);
        EXPECT_EQ(Run({"SOCKETCOMM", port.c_str()}), 0) << name;
        // One receiver serves both endings, so each pass has to take its datagram out before the
        // next one starts.
        const auto datagram = receiver.Receive(2000);
        ASSERT_TRUE(datagram.has_value()) << name;
        EXPECT_EQ(*datagram, "<SELECTED_IP></SELECTED_IP>\n<SELECTED_MAC></SELECTED_MAC>") << name;
        // The 82 bytes of a full hand-off less 8 for the IP and 17 for the MAC leave 57.
        EXPECT_EQ(datagram->size(), 57u) << name;
    }
}

TEST_F(ToolAppTest, UnusableLibraryShowsItsBoxSendsNothingAndFailsTheExitStatus) {
    struct Case {
        const char* name;
        std::string library;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"wrong version", FL_STANDIN_PATH_STANDIN_V2050,
         fl::text::kIncorrectLibraryVersion.english},
        {"missing file", "/nonexistent/libvemo.so.2", fl::text::kIncorrectLibraryVersion.english},
        {"export missing", FL_STANDIN_PATH_STANDIN_NO_WINK, fl::text::kErrorLoadingLibrary.english},
    };
    for (const Case& c : cases) {
        messages.clear();
        libraryPath = c.library;
        const std::string port = std::to_string(receiver.port());
        EXPECT_EQ(Run({"SOCKETCOMM", port.c_str()}), fl::CToolApp::kExitLibraryUnusable) << c.name;
        ASSERT_EQ(messages.size(), 1u) << c.name;
        EXPECT_EQ(messages[0].text, c.message) << c.name;
        EXPECT_FALSE(receiver.Receive(300).has_value())
            << c.name << ": sent after the window ended with Cancel";
    }
}

TEST_F(ToolAppTest, NormalModeReadsExitAndSendsNothing) {
    // No arguments, the keyword in lower case, and a port without the keyword: the mode word is
    // case-sensitive, and a number alone doesn't select hand-off.
    const std::vector<std::vector<const char*>> commandLines = {
        {}, {"socketcomm", "5000"}, {"5000"}};
    for (const auto& arguments : commandLines) {
        QString buttonText;
        // IsOpen is enough because no row is used; the button text is read before the click ends
        // the window.
        WhenOpen(IsOpen, [&](CMainDialog& window) {
            buttonText = ExitButtonText(window);
            window.findChild<QPushButton*>("exitButton")->click();
        });
        EXPECT_EQ(Run(arguments), fl::CToolApp::kExitOk);
        EXPECT_EQ(buttonText, QStringLiteral("Exit"));
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(receiver.Receive(200).has_value());
}

TEST_F(ToolAppTest, HandOffWithoutUsablePortSaysSoAndRunsNormally) {
    for (const char* port : {static_cast<const char*>(nullptr), "none", "0", "65536"}) {
        messages.clear();
        QString buttonText;
        std::vector<std::string> notices;
        WhenOpen(IsOpen, [&](CMainDialog& window) {
            buttonText = ExitButtonText(window);
            notices = Notices(window);
            window.findChild<QPushButton*>("exitButton")->click();
        });
        std::vector<const char*> arguments{"SOCKETCOMM"};
        if (port != nullptr) arguments.push_back(port);
        EXPECT_EQ(Run(arguments), 0);
        const std::string shownPort = port != nullptr ? port : "(missing)";
        // In the window's notice line, not in a box before the window exists.
        EXPECT_TRUE(messages.empty()) << shownPort;
        EXPECT_EQ(notices, std::vector<std::string>{fl::text::kHandOffWithoutPort.english})
            << shownPort;
        EXPECT_EQ(buttonText, QStringLiteral("Exit")) << shownPort;
    }
}

}  // namespace
