#include "ui/about_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <cstdio>
#include <string>

#include "core/strings.h"
#include "vemo/version_note.h"

// This test program's own version record, as the tool carries one; the About
// box reads the running executable by default.
VEMO_DEFINE_VERSION_NOTE(kTestVersionNote, "9.8.7.6", "2, 1, 1, 1");

namespace {

using fl::CAboutDlg;

// A missing label is reported under its name and read as an empty text, so the comparison that
// follows fails or passes without a null access.
QString LabelText(const CAboutDlg& dialog, const char* name) {
    const auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
    EXPECT_NE(label, nullptr) << name;
    return label != nullptr ? label->text() : QString();
}

TEST(AboutDialog, ShowsTheRunningProgramsProductVersion) {
    CAboutDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), "About Fendal Ladrin");
    EXPECT_EQ(LabelText(dialog, "versionText"), "Version: 2.1.1.1");
    EXPECT_EQ(LabelText(dialog, "copyrightText"), fl::text::kCopyright.english);
    const auto* icon = dialog.findChild<QLabel*>(QStringLiteral("icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());
}

TEST(AboutDialog, AFileWithoutVersionRecordGivesAnEmptyVersionLine) {
    const std::string path = ::testing::TempDir() + "about_no_note.bin";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs(
        "\x7f"
        "ELF but not really",
        file);
    std::fclose(file);

    CAboutDlg dialog(nullptr, path);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(LabelText(dialog, "versionText"), "");
    EXPECT_EQ(dialog.windowTitle(), "About Fendal Ladrin");
    EXPECT_EQ(LabelText(dialog, "copyrightText"), fl::text::kCopyright.english);
    std::remove(path.c_str());
}

TEST(AboutDialog, OkClosesIt) {
    CAboutDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* ok = dialog.findChild<QWidget*>(QStringLiteral("okButton"));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
