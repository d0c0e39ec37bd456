// The window's texts go through Qt's translator, and its numbers and times
// follow the user's locale; checked with a translator that marks every text
// it is asked for, so no language's files need to be finished for it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QPushButton>
#include <QTranslator>
#include <set>

#include "core/strings.h"
#include "settings/change_journal.h"
#include "ui/history_dialog.h"
#include "ui/main_dialog.h"
#include "ui/translated.h"
#include "ui/window_language.h"
#include "window_texts.h"

namespace {

// Every text translated into itself between brackets.
class MarkingTranslator : public QTranslator {
  public:
    MarkingTranslator() { QCoreApplication::installTranslator(this); }
    ~MarkingTranslator() override { QCoreApplication::removeTranslator(this); }
    [[nodiscard]] bool isEmpty() const override { return false; }
    [[nodiscard]] QString translate(const char*, const char* source, const char*,
                                    int) const override {
        return Marked(QString::fromUtf8(source));
    }
    static QString Marked(const QString& text) {
        return QStringLiteral("\u27E6") + text + QStringLiteral("\u27E7");
    }
};

class WindowTranslationTest : public fl::test::LanguageWindowTest {
  protected:
    MarkingTranslator translator;  // before the window is made in SetUp
};

TEST_F(WindowTranslationTest, EveryCatalogTextOfTheWindowAndTheConfigureDialogIsTranslated) {
    std::set<QString> english;
    for (const fl::test::CatalogEntry& entry : fl::test::CatalogEntries()) {
        english.insert(QString::fromUtf8(entry.english));
    }
    ASSERT_GT(english.size(), 100u);
    std::vector<QString> texts = fl::test::ShownTexts(*window);
    const std::vector<QString> dialog = ConfigureDialogTexts();
    ASSERT_FALSE(dialog.empty());
    texts.insert(texts.end(), dialog.begin(), dialog.end());
    int marked = 0;
    for (const QString& text : texts) {
        EXPECT_EQ(english.count(text), 0u) << "left in English: " << text.toStdString();
        if (text.startsWith(QStringLiteral("\u27E6"))) ++marked;
    }
    EXPECT_GE(marked, 40) << "the window's and the dialog's own texts";
    const auto* scan = window->findChild<QPushButton*>(QStringLiteral("scanButton"));
    ASSERT_NE(scan, nullptr);
    EXPECT_EQ(scan->text(), MarkingTranslator::Marked(QStringLiteral("Scan")));
    // A sentence is translated whole, and what fills it is translated on its own.
    EXPECT_EQ(fl::Translated(fl::Message(fl::text::kAnswered)
                                 .Verbatim("line3")
                                 .Sentence(fl::Message(fl::text::kReconfigured))),
              MarkingTranslator::Marked(QStringLiteral("line3 answered the configure request: ") +
                                        MarkingTranslator::Marked(QStringLiteral("Reconfigured")) +
                                        QStringLiteral(".")));
}

// The history's outcomes are the catalog's where the journal holds one of
// them, and what the file holds, made safe to draw, where it holds another.
TEST(WindowHistoryTexts, OutcomesOfTheCatalogAreTranslatedAndOthersShownAsTheFileHoldsThem) {
    fl::JournalEntry contradicted;
    contradicted.time = "2027-01-03T09:35:16Z";
    contradicted.outcome = fl::text::kReconfigured.english;
    contradicted.contradicts = fl::text::kInvalidPassword.english;
    fl::JournalEntry unknown = contradicted;
    unknown.outcome = "Spoofed\u202E";
    unknown.contradicts.clear();
    const std::vector<fl::JournalEntry> entries = {unknown, contradicted};  // newest shown first
    {
        fl::CHistoryDialog english(nullptr, entries, QString(), {});
        EXPECT_EQ(english.RowText(0, 3), QStringLiteral("Reconfigured (after Invalid Password)"));
        EXPECT_EQ(english.RowText(1, 3), QString::fromUtf8("Spoofed\uFFFD"));
    }
    const MarkingTranslator translator;
    fl::CHistoryDialog marked(nullptr, entries, QString(), {});
    using M = MarkingTranslator;
    EXPECT_EQ(marked.RowText(0, 3),
              M::Marked(M::Marked(QStringLiteral("Reconfigured")) + QStringLiteral(" (after ") +
                        M::Marked(QStringLiteral("Invalid Password")) + QStringLiteral(")")));
    EXPECT_EQ(marked.RowText(1, 3), QString::fromUtf8("Spoofed\uFFFD"));
}

// One text translated, every other left as it is.
class OneTextTranslator : public QTranslator {
  public:
    explicit OneTextTranslator(QString translation) : translation_(std::move(translation)) {
        QCoreApplication::installTranslator(this);
    }
    ~OneTextTranslator() override { QCoreApplication::removeTranslator(this); }
    [[nodiscard]] bool isEmpty() const override { return false; }
    [[nodiscard]] QString translate(const char*, const char* source, const char*,
                                    int) const override {
        return QByteArray(source) == fl::text::kHostnameLabel.english ? translation_ : QString();
    }

  private:
    QString translation_;
};

// A label keeps its access key in every language: the translator's "&", or
// the English key where the translation has the letter.
TEST(WindowAccessKeys, ALabelTakesTheTranslatorsMarkOrItsOwnLetter) {
    const struct {
        QString translation;
        QString keyed;
        QString name;
    } cases[] = {
        {QString(), QStringLiteral("&Hostname:"), QStringLiteral("Hostname")},
        {QStringLiteral("Hostname:"), QStringLiteral("&Hostname:"), QStringLiteral("Hostname")},
        {QStringLiteral("&Rechnername:"), QStringLiteral("&Rechnername:"),
         QStringLiteral("Rechnername")},
        {QString::fromUtf8("主机名(&H):"), QString::fromUtf8("主机名(&H):"),
         QString::fromUtf8("主机名")},
        {QStringLiteral("Rechner (&H):"), QStringLiteral("Rechner (&H):"),
         QStringLiteral("Rechner")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.translation.toStdString());
        const OneTextTranslator translator(c.translation);
        EXPECT_EQ(fl::KeyedLabel(fl::text::kHostnameLabel, 'H'), c.keyed);
        EXPECT_EQ(fl::LabelName(fl::text::kHostnameLabel), c.name);
    }
}

// The locale set as the default for one test.
class ScopedLocale {
  public:
    explicit ScopedLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(before_); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

  private:
    QLocale before_;
};

TEST(WindowLocaleForms, NumbersAndTimesAreTheLocalesAndTheToolsOwnInEnglish) {
    const QDateTime when(QDate(2027, 1, 3), QTime(14, 5, 9));
    struct Case {
        QLocale locale;
        QString number;
        QString time;
    };
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const Case cases[] = {
        {QLocale::c(), QStringLiteral("4194304"), QStringLiteral("2027-01-03 14:05:09")},
        {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("4194304"),
         QStringLiteral("2027-01-03 14:05:09")},
        {german, QStringLiteral("4.194.304"),
         german.toString(when.date(), QLocale::ShortFormat) + QStringLiteral(" 14:05:09")},
        {chinese, QStringLiteral("4,194,304"),
         chinese.toString(when.date(), QLocale::ShortFormat) + QStringLiteral(" 14:05:09")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        const ScopedLocale scoped(c.locale);
        EXPECT_EQ(fl::LocaleNumber(4194304), c.number);
        EXPECT_EQ(fl::LocaleDateTime(when), c.time);
        // Two digits each, as the live view has always said when a row was last seen.
        EXPECT_EQ(fl::LocaleTime(QTime(9, 5, 7)), QStringLiteral("09:05:07"));
    }
    const ScopedLocale scoped(german);
    EXPECT_EQ(fl::Translated(fl::Message(fl::text::kFilterCount).Number(1200).Number(65536)),
              QStringLiteral("1.200 of 65.536 modules"))
        << "untranslated here, but the numbers as the locale writes them";
}

// The first of the user's languages that the tool has a translation for;
// English before it keeps the window English.
TEST(WindowLanguageChoice, TheFirstLanguageWithATranslationUnlessEnglishComesFirst) {
    const struct {
        QStringList languages;
        QString chosen;
    } cases[] = {
        {{QStringLiteral("de-DE"), QStringLiteral("de")}, QStringLiteral("de_DE")},
        {{QStringLiteral("fr-FR"), QStringLiteral("de-AT")}, QStringLiteral("de_DE")},
        {{QStringLiteral("zh-Hans-CN"), QStringLiteral("zh-CN"), QStringLiteral("zh")},
         QStringLiteral("zh_CN")},
        {{QStringLiteral("en-US"), QStringLiteral("de-DE")}, QString()},
        {{QStringLiteral("C")}, QString()},
        {{QStringLiteral("zh-TW"), QStringLiteral("zh")}, QString()},
        {{}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.languages.join(QLatin1Char(',')).toStdString());
        const fl::WindowLanguage language(c.languages);
        EXPECT_EQ(language.Language(), c.chosen);
    }
}

}  // namespace
