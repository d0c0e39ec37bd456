// The module table's columns as the user arranges them, over the scripted
// stand-in library: shown and hidden from the header's menu, moved and
// widened, all of it back after the window is opened again; the filter and
// the hand-off whatever columns are shown.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/column_layout.h"
#include "core/module_fields.h"
#include "event_loop_wait.h"
#include "scan_response_builder.h"
#include "settings/settings_path.h"
#include "standin_window_test.h"
#include "ui/main_dialog.h"
#include "ui/module_list_ctrl.h"
#include "ui/sort_header_ctrl.h"

namespace {

using fl::CModuleListCtrl;
using fl::test::Ipv4;
using fl::test::WaitUntil;

// Stations share mask and type and differ only in MAC, address and host name. The byte goes into
// the MAC as hex, so 0x12 gives 02-1A-2B-3C-4D-12.
ScanResponse Station(std::uint8_t last, std::uint32_t ip, const char* hostname) {
    return fl::test::ScanResponseBuilder()
        .Mac(fl::test::ModuleMac(last))
        .Ip(ip)
        .Sn(Ipv4(255, 255, 255, 0))
        .FbType("IO Node")
        .Hn(hostname)
        .Build();
}

// Binary mode keeps every byte as stored, so the text can be compared with what a test wrote, NUL
// included. A file that cannot be opened reads as empty.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The columns a header shows, left to right.
std::vector<int> ShownColumns(const QHeaderView& header) {
    std::vector<int> shown;
    for (int visual = 0; visual < header.count(); ++visual) {
        // A hidden section keeps its visual position, so the loop goes over all positions and
        // skips the hidden ones. The numbers returned are logical columns, comparable with the
        // fl::kColumn constants.
        const int column = header.logicalIndex(visual);
        if (!header.isSectionHidden(column)) shown.push_back(column);
    }
    return shown;
}

// Compares the whole text of an entry. A missing one is recorded as a non-fatal failure and gives
// null, so the test runs on unless the caller asserts.
QAction* MenuEntry(QMenu& menu, const char* heading) {
    for (QAction* action : menu.actions()) {
        if (action->text() == QString::fromUtf8(heading)) return action;
    }
    ADD_FAILURE() << "no entry " << heading << " in the column menu";
    return nullptr;
}

// The modules are added to the scripted control in SetUp, before a test opens its window, so every
// window in a test finds the same ones. A test that adds another must pass the new total to
// ListingWindow.
class ModuleColumnsTest : public fl::test::StandinWindowTest {
  protected:
    void SetUp() override {
        StandinWindowTest::SetUp();
        for (const ScanResponse& module : modules) control_.addModule(&module);
    }

    // A window with every module listed.
    std::unique_ptr<fl::CMainDialog> ListingWindow(int count = 3) {
        std::unique_ptr<fl::CMainDialog> window = OpenWindow();
        // The count must match exactly and takes in rows that a filter hides. A timeout is
        // recorded but does not stop the test, and the window is still returned.
        EXPECT_TRUE(WaitUntil([&] { return window->ModuleList()->TotalRowCount() == count; }))
            << "waited for " << count << " modules to be listed";
        return window;
    }

    std::string WindowSettingsFile() const { return configHome_ + "/fendal-ladrin/window.ini"; }

    // Two host names contain "station-" and one does not, which gives the filter test a row to
    // drop. The MAC ends in hex and the address in decimal: 0x12 goes with 10.0.0.12.
    const ScanResponse modules[3] = {Station(0x07, Ipv4(10, 0, 0, 7), "station-7"),
                                     Station(0x12, Ipv4(10, 0, 0, 12), "station-12"),
                                     Station(0x30, Ipv4(10, 0, 0, 30), "printer")};
};

// The restart is played by destroying the window and opening another in the same test, so only
// what was saved in between can bring the arrangement back.
TEST_F(ModuleColumnsTest, ColumnsShownHiddenMovedAndWidenedAreBackAfterARestart) {
    // settings.dat is the library's settings' file, not the window's.
    const std::string settingsDat = fl::SettingsFilePath();
    // An ofstream creates the file but not its directories.
    std::filesystem::create_directories(std::filesystem::path(settingsDat).parent_path());
    // The explicit length of 4 keeps the NUL, where a plain literal would end before it. With the
    // address the file holds 12 bytes.
    const std::string stored = std::string("KZT\0", 4) + "10.0.0.1";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the window opens.
    std::ofstream(settingsDat, std::ios::binary) << stored;

    auto window = ListingWindow();
    CModuleListCtrl* table = window->ModuleList();
    QHeaderView* header = table->SortHeader();
    ASSERT_EQ(header->count(), fl::kModuleColumnCount);
    EXPECT_EQ(ShownColumns(*header), fl::DefaultColumnLayout().shown);

    {
        // Made without a parent, the menu belongs to this pointer and goes at the end of the
        // block, well before the window does.
        const std::unique_ptr<QMenu> menu(table->MakeColumnMenu(nullptr));
        ASSERT_EQ(menu->actions().size(), fl::kModuleColumnCount);
        QAction* hostName = MenuEntry(*menu, "Host name");
        QAction* sn = MenuEntry(*menu, "SN");
        ASSERT_TRUE(hostName && sn);
        EXPECT_FALSE(hostName->isChecked());
        EXPECT_TRUE(sn->isChecked());
        hostName->trigger();
        sn->trigger();
    }
    // Qt reports a hidden section's size as 0, so a positive size shows that the column really
    // came into view.
    EXPECT_GT(header->sectionSize(fl::kColumnHostName), 0) << "a column shown gets its width";
    // moveSection takes visual positions, hence the lookup, while resizeSection below takes the
    // logical column.
    header->moveSection(header->visualIndex(fl::kColumnMac), 0);
    header->resizeSection(fl::kColumnType, 222);
    // MAC has moved to the front, SN is gone and the host name stands last; the others keep their
    // order.
    const std::vector<int> arranged = {fl::kColumnMac,     fl::kColumnIp,      fl::kColumnGw,
                                       fl::kColumnDhcp,    fl::kColumnVersion, fl::kColumnType,
                                       fl::kColumnHostName};
    ASSERT_EQ(ShownColumns(*header), arranged);
    // The test never sets this width, so it is read here to compare with after the reopening.
    const int hostNameWidth = header->sectionSize(fl::kColumnHostName);
    // The table and header pointers end with the window and are fetched anew from the next one.
    // The layout must be in the file by the time this returns.
    window.reset();

    ASSERT_TRUE(std::filesystem::exists(WindowSettingsFile())) << WindowSettingsFile();
    EXPECT_NE(ReadFile(WindowSettingsFile()).find("[columns]"), std::string::npos)
        << ReadFile(WindowSettingsFile());
    EXPECT_EQ(ReadFile(settingsDat), stored) << "settings.dat is left as it was";

    window = ListingWindow();
    table = window->ModuleList();
    header = table->SortHeader();
    EXPECT_EQ(ShownColumns(*header), arranged);
    EXPECT_EQ(header->sectionSize(fl::kColumnType), 222);
    EXPECT_EQ(header->sectionSize(fl::kColumnHostName), hostNameWidth);
    const std::unique_ptr<QMenu> menu(table->MakeColumnMenu(nullptr));
    EXPECT_TRUE(MenuEntry(*menu, "Host name")->isChecked());
    EXPECT_FALSE(MenuEntry(*menu, "SN")->isChecked());
    // The hidden column's texts are still there to read.
    const int row = table->RowShowingMac("02-1A-2B-3C-4D-07");
    ASSERT_GE(row, 0);
    EXPECT_EQ(table->RowText(row, fl::kColumnSn), "255.255.255.0");
    EXPECT_EQ(table->RowText(row, fl::kColumnHostName), "station-7");
}

TEST_F(ModuleColumnsTest, TheLastShownColumnStaysAndItsMenuEntryCannotHideIt) {
    auto window = ListingWindow();
    CModuleListCtrl* table = window->ModuleList();
    // One shown column is the smallest layout the table has to defend.
    table->ApplyColumnLayout({{fl::kColumnHostName}, {}});
    // The direct call must be refused as well; the disabled menu entry checked below guards only
    // the user's way.
    table->SetColumnShown(fl::kColumnHostName, false);
    EXPECT_EQ(ShownColumns(*table->SortHeader()), std::vector<int>{fl::kColumnHostName});
    const std::unique_ptr<QMenu> menu(table->MakeColumnMenu(nullptr));
    QAction* last = MenuEntry(*menu, "Host name");
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->isChecked());
    EXPECT_FALSE(last->isEnabled());
    EXPECT_TRUE(MenuEntry(*menu, "IP")->isEnabled());
}

TEST_F(ModuleColumnsTest, TheFilterFindsHostNamesWithTheirColumnHidden) {
    auto window = ListingWindow();
    CModuleListCtrl* table = window->ModuleList();
    // Makes sure the default layout hides the column, or the matches below would prove nothing.
    ASSERT_TRUE(table->SortHeader()->isSectionHidden(fl::kColumnHostName));
    auto* filter = window->findChild<QLineEdit*>(QStringLiteral("moduleFilter"));
    ASSERT_NE(filter, nullptr);
    EXPECT_TRUE(filter->placeholderText().contains(QStringLiteral("host name")))
        << filter->placeholderText().toStdString();
    EXPECT_TRUE(filter->toolTip().contains(QStringLiteral("Host name")))
        << filter->toolTip().toStdString();

    QTest::keyClicks(filter, "station-");
    // "station-7" and "station-12" match and "printer" does not. The shown count falls to 2 while
    // the total stays 3.
    ASSERT_EQ(table->RowCount(), 2);
    EXPECT_EQ(table->TotalRowCount(), 3);
    std::vector<std::string> kept = {table->RowText(0, fl::kColumnMac),
                                     table->RowText(1, fl::kColumnMac)};
    // Sorted so that the check is about which rows are kept, not the order the table lists them
    // in.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"02-1A-2B-3C-4D-07", "02-1A-2B-3C-4D-12"}));
    // Showing the column changes nothing of what is kept.
    table->SetColumnShown(fl::kColumnHostName, true);
    EXPECT_EQ(table->RowCount(), 2);
}

TEST_F(ModuleColumnsTest, TheHandOffTakesTheIpAndMacTextsWhateverColumnsAreShownInAnyOrder) {
    struct Case {
        const char* what;
        fl::ColumnLayout layout;
    };
    // Holds every logical column from the highest down to 0, so both order and completeness differ
    // from the default.
    std::vector<int> everyColumnReversed;
    for (int column = fl::kModuleColumnCount - 1; column >= 0; --column)
        everyColumnReversed.push_back(column);
    const std::vector<Case> cases = {
        {"the default", fl::DefaultColumnLayout()},
        {"MAC first, IP last",
         {{fl::kColumnMac, fl::kColumnType, fl::kColumnSn, fl::kColumnIp}, {}}},
        {"every column, reversed", {everyColumnReversed, {}}},
        {"neither IP nor MAC shown", {{fl::kColumnHostName, fl::kColumnDns1}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a new window, since the click below ends the dialog and sets its result.
        auto window = ListingWindow();
        window->SetHandOffMode(true);
        CModuleListCtrl* table = window->ModuleList();
        table->ApplyColumnLayout(c.layout);
        ASSERT_EQ(ShownColumns(*table->SortHeader()), c.layout.shown);
        const int row = table->RowShowingMac("02-1A-2B-3C-4D-12");
        ASSERT_GE(row, 0);
        // Selects the module through a cell that is shown. In the last case that is the host name,
        // so both texts must come from the row and not from the cell or its neighbours.
        table->setCurrentIndex(table->model()->index(row, c.layout.shown.front()));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("exitButton")),
                          Qt::LeftButton);
        EXPECT_EQ(window->result(), fl::CMainDialog::kOk);
        EXPECT_STREQ(window->SelectedIp(), "10.0.0.12");
        EXPECT_STREQ(window->SelectedMac(), "02-1A-2B-3C-4D-12");
    }
}

// A row's findings stay in sight: in the IP cell while it is shown, else in
// the first cell shown, wherever the IP column was moved to.
TEST_F(ModuleColumnsTest, TheFindingsGoToTheFirstShownCellWhileTheIpColumnIsHidden) {
    const ScanResponse twin = Station(0x31, Ipv4(10, 0, 0, 7), "twin");  // station-7's address
    control_.addModule(&twin);
    auto window = ListingWindow(4);
    CModuleListCtrl* table = window->ModuleList();
    // Looked up once and used for all cases, which relies on layout changes leaving the row order
    // alone.
    const int row = table->RowShowingMac("02-1A-2B-3C-4D-31");
    ASSERT_GE(row, 0);
    // Asks for the icon and for the other module's MAC in the tooltip, so a mark set for some
    // other reason does not count.
    const auto marked = [&](int column) {
        const QModelIndex cell = table->model()->index(row, column);
        return !table->model()->data(cell, Qt::DecorationRole).isNull() &&
               table->model()->data(cell, Qt::ToolTipRole).toString().contains("02-1A-2B-3C-4D-07");
    };
    struct Case {
        const char* what;
        std::vector<int> shown;
        int marked;
    };
    const std::vector<Case> cases = {
        {"the default", fl::DefaultColumnLayout().shown, fl::kColumnIp},
        {"IP moved last", {fl::kColumnMac, fl::kColumnType, fl::kColumnIp}, fl::kColumnIp},
        {"IP hidden", {fl::kColumnHostName, fl::kColumnMac}, fl::kColumnHostName},
        {"IP hidden, MAC first", {fl::kColumnMac, fl::kColumnHostName}, fl::kColumnMac},
    };
    for (const Case& c : cases) {
        table->ApplyColumnLayout({c.shown, {}});
        // Goes through all columns, hidden ones too: exactly one cell may carry the mark, and a
        // leftover from the case before would fail.
        for (int column = 0; column < fl::kModuleColumnCount; ++column)
            EXPECT_EQ(marked(column), column == c.marked) << c.what << ", column " << column;
    }
    // Moved by the user: the first shown cell now.
    QHeaderView* header = table->SortHeader();
    // The last case left MAC first and the host name second. This moves the section in the header
    // itself, without ApplyColumnLayout, and the mark has to follow.
    header->moveSection(header->visualIndex(fl::kColumnHostName), 0);
    EXPECT_TRUE(marked(fl::kColumnHostName));
    EXPECT_FALSE(marked(fl::kColumnMac));
    // Shown again from the menu: back in the IP cell.
    table->SetColumnShown(fl::kColumnIp, true);
    EXPECT_TRUE(marked(fl::kColumnIp));
    EXPECT_FALSE(marked(fl::kColumnHostName));
}

TEST_F(ModuleColumnsTest, CopiedRowsHoldTheShownColumnsInTheirOrder) {
    auto window = ListingWindow();
    CModuleListCtrl* table = window->ModuleList();
    table->ApplyColumnLayout({{fl::kColumnMac, fl::kColumnHostName, fl::kColumnIp}, {}});
    const int row = table->RowShowingMac("02-1A-2B-3C-4D-07");
    ASSERT_GE(row, 0);
    table->CopyRows({row});
    // The whole text is compared: cells parted by tabs in visual order, with no heading line and
    // no line end after a single row.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("02-1A-2B-3C-4D-07\tstation-7\t10.0.0.7"));
}

}  // namespace
