// Where the main window opens and how large, over the scripted stand-in
// library: within the screen at a large font, and where the user left it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <memory>

#include "standin_window_test.h"
#include "ui/main_dialog.h"

namespace {

using fl::CMainDialog;

// The application's font for a scope, then the one before.
class ScopedApplicationFont {
  public:
    explicit ScopedApplicationFont(int pointSize) : before_(QApplication::font()) {
        QFont font = before_;
        font.setPointSize(pointSize);
        QApplication::setFont(font);
    }
    ~ScopedApplicationFont() { QApplication::setFont(before_); }
    ScopedApplicationFont(const ScopedApplicationFont&) = delete;
    ScopedApplicationFont& operator=(const ScopedApplicationFont&) = delete;

  private:
    QFont before_;
};

class WindowLayoutTest : public fl::test::StandinWindowTest {
  protected:
    void SetUp() override {
        StandinWindowTest::SetUp();
        ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    }
    std::unique_ptr<CMainDialog> NewWindow() {
        auto window = std::make_unique<CMainDialog>(library, Options());
        window->SetAdapterSource([](fl::AdapterSettings&) { return true; });
        return window;
    }
};

// The test's screen is 800 x 600 (offscreen_800x600.json); at 12 points the
// design size would not fit it.
TEST_F(WindowLayoutTest, At800By600WithATwelvePointFontEveryButtonIsOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(screen.size(), QSize(800, 600));
    const ScopedApplicationFont large(12);
    std::unique_ptr<CMainDialog> window = NewWindow();
    ASSERT_NO_FATAL_FAILURE(Open(*window));
    EXPECT_TRUE(screen.contains(window->frameGeometry()))
        << window->frameGeometry().width() << "x" << window->frameGeometry().height()
        << ", at least " << window->minimumWidth();
    for (const char* name : {"settingsButton", "scanButton", "exitButton"}) {
        SCOPED_TRACE(name);
        auto* button = window->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr);
        const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
        EXPECT_TRUE(screen.contains(onScreen));
        // Wide enough for its text at this font.
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()));
    }
    EXPECT_LE(window->minimumWidth(), screen.width());
    EXPECT_LE(window->minimumHeight(), screen.height());
}

// Moved and resized, ended, opened again: where it was left, and kept in the
// tool's own file, not in settings.dat.
TEST_F(WindowLayoutTest, SizeAndPositionAreRememberedInTheToolsOwnFile) {
    const QRect left(QPoint(40, 30), QSize(700, 420));
    {
        std::unique_ptr<CMainDialog> window = NewWindow();
        ASSERT_NO_FATAL_FAILURE(Open(*window));
        EXPECT_NE(window->geometry(), left);
        window->setGeometry(left);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->geometry() == left; }, 2000))
            << "the window moved";
        window->close();
    }
    EXPECT_TRUE(std::filesystem::exists(configHome_ + "/fendal-ladrin/window.ini"));
    std::unique_ptr<CMainDialog> again = NewWindow();
    ASSERT_NO_FATAL_FAILURE(Open(*again));
    EXPECT_EQ(again->geometry(), left);
    EXPECT_EQ(again->screen(), QGuiApplication::primaryScreen());
}

}  // namespace
