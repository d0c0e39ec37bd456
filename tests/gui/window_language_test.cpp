// The window in the language of the user's locale (this program's run sets
// LANG): the tool's translation and Qt's own are chosen, every entry of the
// catalog is translated, and the window and its configure dialog show the
// translations, none of the catalog's texts in English.
#include "ui/window_language.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QPushButton>
#include <map>

#include "ui/main_dialog.h"
#include "window_texts.h"

namespace {

class WindowLanguageTest : public fl::test::LanguageWindowTest {
  protected:
    // Before the window is made in SetUp, as the program does.
    const fl::WindowLanguage language{QLocale::system().uiLanguages()};

    QString Translation(const fl::test::CatalogEntry& entry) const {
        return language.ToolTranslator().translate(entry.context.constData(),
                                                   entry.english.constData());
    }
};

TEST_F(WindowLanguageTest, TheLocaleChoosesTheToolsTranslationAndQtsOwn) {
    EXPECT_TRUE(language.Language().startsWith(QStringLiteral(FL_WINDOW_LANGUAGE)))
        << language.Language().toStdString();
    // The standard buttons' text, as Qt's dialogs show it.
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

TEST_F(WindowLanguageTest, EveryEntryOfTheCatalogIsTranslated) {
    const std::vector<fl::test::CatalogEntry> entries = fl::test::CatalogEntries();
    ASSERT_GT(entries.size(), 100u);
    for (const fl::test::CatalogEntry& entry : entries) {
        EXPECT_FALSE(Translation(entry).isEmpty())
            << entry.context.toStdString() << ": " << entry.english.toStdString();
    }
}

TEST_F(WindowLanguageTest, TheWindowAndTheConfigureDialogShowNoCatalogTextInEnglish) {
    // The English of every entry whose translation reads otherwise ("MAC" may stay "MAC").
    std::map<QString, QString> english;
    for (const fl::test::CatalogEntry& entry : fl::test::CatalogEntries()) {
        const QString translation = Translation(entry);
        const QString source = QString::fromUtf8(entry.english);
        if (!translation.isEmpty() && translation != source) english[source] = translation;
    }
    ASSERT_FALSE(english.empty()) << "no entry is translated";
    std::vector<QString> texts = fl::test::ShownTexts(*window);
    const std::vector<QString> dialog = ConfigureDialogTexts();
    ASSERT_FALSE(dialog.empty());
    texts.insert(texts.end(), dialog.begin(), dialog.end());
    for (const QString& text : texts) {
        EXPECT_EQ(english.count(text), 0u) << "left in English: " << text.toStdString();
    }
    const auto* scan = window->findChild<QPushButton*>(QStringLiteral("scanButton"));
    ASSERT_NE(scan, nullptr);
    EXPECT_EQ(scan->text(), Translation({"MainWindow", "Scan"}));
}

}  // namespace
