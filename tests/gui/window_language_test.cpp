// The window in the language of the user's locale (this program's run sets
// LANG): the tool's translation and Qt's own are chosen, every entry of the
// catalog is translated, and the window and its configure dialog show the
// translations, none of the catalog's texts in English: neither the table's
// own words in its cells, the history's description of a change, nor the DHCP
// server's reason, while the row texts that copies and exports take stay English.
#include "ui/window_language.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QPushButton>
#include <map>

#include "core/module_cells.h"
#include "dhcp/dhcp_decision.h"
#include "scan_response_builder.h"
#include "settings/change_journal.h"
#include "ui/dhcp_refusal_text.h"
#include "ui/history_dialog.h"
#include "ui/main_dialog.h"
#include "ui/module_list_ctrl.h"
#include "ui/translated.h"
#include "window_texts.h"

namespace {

// Holds a window started under a non-English locale against the translations its own translator
// gives, so the tests carry no translated wording themselves. The fixture's language object is the
// source of the expected texts: catalog entries are looked up in it, their placeholders are
// filled, and the result is compared with what the table, the dialogs and the DHCP refusal text
// show. Table cells are found by MAC address, not by row number. The derived fixture adds a second
// module with opposite settings, so that both values of a setting stand in the table at once. The
// base SetUp has to run before anything touches the window.
class WindowLanguageTest : public fl::test::LanguageWindowTest {
  protected:
    // Before the window is made in SetUp, as the program does.
    const fl::WindowLanguage language{QLocale::system().uiLanguages()};

    // Asks the tool's translator directly instead of QCoreApplication::translate, which falls back
    // to the source text. An entry without a translation therefore comes back empty and can be
    // told from one whose translation reads the same as the English.
    QString Translation(const fl::test::CatalogEntry& entry) const {
        return language.ToolTranslator().translate(entry.context.constData(),
                                                   entry.english.constData());
    }
    // The entry's translation with its placeholders filled; fails the test
    // when the entry is left in English.
    QString Filled(const fl::CatalogText& text, const QStringList& args = {}) const {
        // Compared before the placeholders are filled: once they are, the text would differ from
        // the English template in any language and the check would prove nothing. The check is not
        // fatal, so the caller still gets a text to compare.
        const QString translation = Translation({text.context, text.english});
        EXPECT_NE(translation, QString::fromUtf8(text.english)) << text.english;
        return fl::FillPlaceholders(translation, args);
    }

    // The text the table shows in a cell of the row of mac.
    QString Shown(const MacAddress& mac, int column) const {
        const fl::CModuleListCtrl& table = *window->ModuleList();
        for (int row = 0; row < table.RowCount(); ++row) {
            if (fl::SameMac(table.RecordAt(row).mac, mac)) {
                // The display role is what the user reads in the cell. RowText is no substitute
                // here, as it gives the English that copies and exports take.
                return table.model()->index(row, column).data(Qt::DisplayRole).toString();
            }
        }
        // ADD_FAILURE because a fatal assertion can't be used in a function that returns a value.
        // The test goes on with an empty text.
        ADD_FAILURE() << "no row of " << fl::FormatMac(mac);
        return {};
    }

    // The MACs of the rows the filter keeps for text.
    std::vector<std::string> KeptFor(const QString& text) const {
        // The filter stays set after the return, so rows it hides stay out of RowCount until the
        // next call replaces it. An empty text brings them all back.
        window->ModuleList()->SetFilterText(text);
        std::vector<std::string> macs;
        for (int row = 0; row < window->ModuleList()->RowCount(); ++row) {
            macs.push_back(window->ModuleList()->RowText(row, fl::kColumnMac));
        }
        return macs;
    }
};

// The fixture's module (DHCP off, no password, no DNS) and one with DHCP on,
// a password and neither mask nor version reported.
class WindowLanguageCellsTest : public WindowLanguageTest {
  protected:
    // The base class makes the window, so its SetUp comes first. A failed ASSERT here keeps the
    // test body from running.
    void SetUp() override {
        WindowLanguageTest::SetUp();
        // The answer goes straight into the table, without a scan. What the builder is not given
        // here, such as the version, is what the tests expect to see as not available.
        ASSERT_TRUE(window->ModuleList()->AddModuleAnswer(fl::test::ScanResponseBuilder()
                                                              .Mac(secondMac)
                                                              .Ip(fl::test::Ipv4(192, 168, 0, 21))
                                                              .Gw(fl::test::Ipv4(192, 168, 0, 1))
                                                              .Dhcp(1)
                                                              .Pswd(1)
                                                              .Hn("line4")
                                                              .FbType("TYPE-A")
                                                              .Build()));
        // The tests below count on exactly two rows: they take a module that is not in row 0 to be
        // in row 1.
        ASSERT_EQ(window->ModuleList()->RowCount(), 2);
    }

    // Has to be the address of the module the base fixture puts in the table, or Shown finds no
    // row for it.
    const MacAddress firstMac = fl::test::ModuleMac(0x5E);
    const MacAddress secondMac = fl::test::ModuleMac(0x6F);
};

TEST_F(WindowLanguageTest, TheLocaleChoosesTheToolsTranslationAndQtsOwn) {
    // A prefix is enough, so a language that also names a territory passes: "de_AT" would do for
    // "de".
    EXPECT_TRUE(language.Language().startsWith(QStringLiteral(FL_WINDOW_LANGUAGE)))
        << language.Language().toStdString();
    // The standard buttons' text, as Qt's dialogs show it.
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

TEST_F(WindowLanguageTest, EveryEntryOfTheCatalogIsTranslated) {
    const std::vector<fl::test::CatalogEntry> entries = fl::test::CatalogEntries();
    // Guards the loop: with an empty catalog it would check nothing and still pass.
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
        // Entries without a translation are left out here; the test of the whole catalog reports
        // those.
        if (!translation.isEmpty() && translation != source) english[source] = translation;
    }
    ASSERT_FALSE(english.empty()) << "no entry is translated";
    std::vector<QString> texts = fl::test::ShownTexts(*window);
    const std::vector<QString> dialog = ConfigureDialogTexts();
    ASSERT_FALSE(dialog.empty());
    texts.insert(texts.end(), dialog.begin(), dialog.end());
    for (const QString& text : texts) {
        // Whole texts are compared, so a catalog word inside a longer text does not count.
        EXPECT_EQ(english.count(text), 0u) << "left in English: " << text.toStdString();
    }
    // The loop above proves only that English is absent, which an empty label would satisfy too.
    // One button is therefore compared with its exact translation.
    const auto* scan = window->findChild<QPushButton*>(QStringLiteral("scanButton"));
    ASSERT_NE(scan, nullptr);
    EXPECT_EQ(scan->text(), Translation({"MainWindow", "Scan"}));
}

TEST_F(WindowLanguageCellsTest, TheTablesOwnWordsAreShownTranslatedAndTheRowTextsStayEnglish) {
    using fl::text::kCellDhcpOff, fl::text::kCellDhcpOn, fl::text::kCellNotAvailable,
        fl::text::kCellPasswordNone, fl::text::kCellPasswordSet;
    const struct {
        const MacAddress& mac;
        int column;
        fl::CatalogText word;
    } cases[] = {
        {firstMac, fl::kColumnDhcp, kCellDhcpOff},
        {secondMac, fl::kColumnDhcp, kCellDhcpOn},
        {firstMac, fl::kColumnPassword, kCellPasswordNone},
        {secondMac, fl::kColumnPassword, kCellPasswordSet},
        {secondMac, fl::kColumnSn, kCellNotAvailable},
        {secondMac, fl::kColumnVersion, kCellNotAvailable},
        {firstMac, fl::kColumnDns1, kCellNotAvailable},
    };
    const fl::CModuleListCtrl& table = *window->ModuleList();
    for (const auto& c : cases) {
        SCOPED_TRACE(fl::FormatMac(c.mac) + " column " + std::to_string(c.column));
        EXPECT_EQ(Shown(c.mac, c.column).toStdString(), Filled(c.word).toStdString());
        // RowText takes a row number, and the table's order is not assumed, so the row is worked
        // out from the MAC in row 0.
        const int row = fl::SameMac(table.RecordAt(0).mac, c.mac) ? 0 : 1;
        EXPECT_EQ(table.RowText(row, c.column), c.word.english) << "the copy's and export's text";
    }
    // A module's own values are shown as they came.
    EXPECT_EQ(Shown(secondMac, fl::kColumnHostName).toStdString(), "line4");
    EXPECT_EQ(Shown(firstMac, fl::kColumnVersion).toStdString(), "1.05.3");

    // No cell of either row shows an entry of the catalog in English.
    std::map<QString, QString> english;
    for (const fl::test::CatalogEntry& entry : fl::test::CatalogEntries()) {
        const QString translation = Translation(entry);
        const QString source = QString::fromUtf8(entry.english);
        if (!translation.isEmpty() && translation != source) english[source] = translation;
    }
    for (int row = 0; row < table.RowCount(); ++row) {
        for (int column = 0; column < table.model()->columnCount(); ++column) {
            const QString text = table.model()->index(row, column).data(Qt::DisplayRole).toString();
            EXPECT_EQ(english.count(text), 0u) << "left in English in row " << row << ", column "
                                               << column << ": " << text.toStdString();
        }
    }
}

TEST_F(WindowLanguageCellsTest, TheFilterFindsARowByTheWordShownAndByTheEnglishWord) {
    const std::vector<std::string> first = {fl::FormatMac(firstMac)};
    const std::vector<std::string> second = {fl::FormatMac(secondMac)};
    // The whole list of MACs is compared, so a word that also matched a cell of the other row
    // would fail the test.
    EXPECT_EQ(KeptFor(Filled(fl::text::kCellDhcpOn)), second);
    EXPECT_EQ(KeptFor(QStringLiteral("On")), second);
    EXPECT_EQ(KeptFor(Filled(fl::text::kCellDhcpOff)), first);
    // In lower case on purpose: the filter ignores case.
    EXPECT_EQ(KeptFor(QStringLiteral("off")), first);
    // The version the second module did not report, and the DNS neither reported.
    EXPECT_EQ(KeptFor(Filled(fl::text::kCellNotAvailable)).size(), 2u);
    EXPECT_EQ(KeptFor(QString()).size(), 2u);
}

TEST_F(WindowLanguageTest, TheHistoryDescribesAChangeInTheWindowsLanguage) {
    fl::JournalEntry entry;
    entry.time = "2027-01-03T09:35:16Z";
    entry.mac = fl::test::ModuleMac(0x5E);
    entry.outcome = fl::text::kReconfigured.english;
    entry.before.ip = fl::test::Ipv4(10, 1, 0, 20);
    entry.sent.ip = fl::test::Ipv4(10, 1, 0, 99);
    entry.before.hostname = "line3";
    entry.sent.hostname = "line9";
    entry.before.dhcp = false;
    entry.sent.dhcp = true;
    entry.newPassword = true;
    fl::JournalEntry nothing = entry;
    // With sent equal to before and no new password, no field differs, which is the case described
    // as no change.
    nothing.sent = nothing.before;
    nothing.newPassword = false;
    // The entry given last is shown first: entry is expected in row 0 and nothing in row 1.
    const fl::CHistoryDialog history(nullptr, {nothing, entry}, QString(), {});
    ASSERT_EQ(history.RowCount(), 2);

    using namespace fl::text;
    // The template is taken through Translation, not Filled: being little more than placeholders
    // and punctuation, it may rightly read the same in both languages, and Filled would fail the
    // test for that. The field's name does go through Filled.
    const auto change = [this](const fl::CatalogText& field, const QString& before,
                               const QString& after) {
        return fl::FillPlaceholders(Translation({kChangeOfField.context, kChangeOfField.english}),
                                    {Filled(field), before, after});
    };
    const auto join = [this](const QString& a, const QString& b) {
        return fl::FillPlaceholders(Translation({kListJoin.context, kListJoin.english}), {a, b});
    };
    // The list is joined in pairs from the left: the address and host name changes first, then
    // DHCP is added to that text, then the new password. The order of the fields is part of what
    // is checked.
    const QString described = join(
        join(join(change(kChangeFieldIp, QStringLiteral("10.1.0.20"), QStringLiteral("10.1.0.99")),
                  change(kChangeFieldHostName, QStringLiteral("line3"), QStringLiteral("line9"))),
             change(kChangeFieldDhcp, Filled(kChangeDhcpOff), Filled(kChangeDhcpOn))),
        Filled(kChangeNewPassword));
    EXPECT_EQ(history.RowText(0, 4).toStdString(), described.toStdString());
    EXPECT_EQ(history.RowText(1, 4).toStdString(), Filled(kChangeNothing).toStdString());
    // The journal and vemo keep the English.
    EXPECT_EQ(fl::DescribeChange(entry),
              "ip 10.1.0.20 -> 10.1.0.99, hostname line3 -> line9, dhcp off -> on, new password");
}

TEST_F(WindowLanguageTest, TheDhcpServersReasonsAreToldInTheWindowsLanguage) {
    using Reason = fl::DhcpRefusalReason;
    using namespace fl::text;
    const QString client = QStringLiteral("02-1A-2B-3C-4D-05");
    const QString holder = QStringLiteral("02-1A-2B-3C-4D-07");
    const QString asked = QStringLiteral("10.200.1.7");
    const QString given = QStringLiteral("10.200.1.5");
    // The arguments follow the placeholders of the reason's text: the address asked for, the
    // holder's MAC where there is one, then the address given.
    const struct {
        Reason why;
        QString reason;
    } cases[] = {
        {Reason::EveryAddressTaken, Filled(kDhcpEveryAddressTaken)},
        {Reason::AskedForAnother, Filled(kDhcpAskedForAnother, {asked, given})},
        {Reason::AskedForNetwork, Filled(kDhcpAskedForNetwork, {asked, given})},
        {Reason::AskedForBroadcast, Filled(kDhcpAskedForBroadcast, {asked, given})},
        {Reason::AskedForServers, Filled(kDhcpAskedForServers, {asked, given})},
        {Reason::AskedForDeclined, Filled(kDhcpAskedForDeclined, {asked, holder, given})},
        {Reason::AskedForLeased, Filled(kDhcpAskedForLeased, {asked, holder, given})},
        {Reason::AskedForOffered, Filled(kDhcpAskedForOffered, {asked, holder, given})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.why));
        const fl::DhcpRefusal refusal{{0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x05},
                                      c.why,
                                      {10, 200, 1, 7},
                                      {10, 200, 1, 5},
                                      {0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x07}};
        // The reason, already translated and filled, is itself an argument of the outer sentence,
        // after the client's MAC.
        EXPECT_EQ(fl::DhcpRefusalText(refusal).toStdString(),
                  Filled(kDhcpNoAddress, {client, c.reason}).toStdString());
    }
}

}  // namespace
