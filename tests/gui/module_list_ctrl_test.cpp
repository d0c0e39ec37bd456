#include "ui/module_list_ctrl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/contrast.h"
#include "core/live_rounds.h"
#include "core/module_cells.h"
#include "core/strings.h"
#include "event_loop_wait.h"
#include "model_checker.h"
#include "scan_response_builder.h"
#include "ui/row_marks.h"
#include "ui/sort_header_ctrl.h"
#include "ui/text_collation.h"

namespace {

using fl::CModuleListCtrl;
using fl::CSortHeaderCtrl;

using fl::test::Ipv4;
using fl::test::ModuleAnswer;

std::vector<std::string> Column(const CModuleListCtrl& list, int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < list.RowCount(); ++row) texts.push_back(list.RowText(row, column));
    return texts;
}

// A shown module table with the main window's columns and three modules.
class ModuleListCtrlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        list.resize(700, 300);
        list.AddColumns(fl::text::kModuleColumns);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        list.AddModuleAnswer(ModuleAnswer(1, Ipv4(10, 0, 0, 10), "gamma"));
        list.AddModuleAnswer(ModuleAnswer(2, Ipv4(10, 0, 0, 2), "Beta"));
        list.AddModuleAnswer(ModuleAnswer(3, Ipv4(192, 168, 0, 1), "alpha"));
    }

    void ClickHeading(int column) {
        CSortHeaderCtrl* header = list.SortHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    QImage HeaderImage() { return list.SortHeader()->viewport()->grab().toImage(); }

    // Pixels of the arrow in a heading and the colour each must have: corners
    // and the middle of the flat side, a pixel inside the triangle and one
    // beside it. The tip is left out: there the two pens meet.
    struct Probe {
        QPoint at;
        QPalette::ColorRole role;
    };
    std::vector<Probe> ArrowProbes(int column, bool ascending) {
        CSortHeaderCtrl* header = list.SortHeader();
        const int r = header->sectionViewportPosition(column) + header->sectionSize(column);
        const int b = header->viewport()->height();
        const int d = b / 4;
        if (ascending) {  // flat side at the bottom, light; the left side dark
            return {{{r - d, b - d - 1}, QPalette::Light},
                    {{r - 2 * d, b - d - 1}, QPalette::Light},
                    {{r - 3 * d - 1, b - d - 1}, QPalette::Dark},
                    {{r - 2 * d, b - d - 3}, QPalette::Button},
                    {{r - 3 * d, d}, QPalette::Button}};
        }
        // Flat side at the top, dark; the right side light.
        return {
            {{r - d - 1, d}, QPalette::Light},          {{r - 2 * d, d}, QPalette::Dark},
            {{r - 3 * d - 1, d}, QPalette::Dark},       {{r - 2 * d - 2, b - d}, QPalette::Dark},
            {{r - 2 * d - 1, d + 2}, QPalette::Button}, {{r - 3 * d, b - d - 1}, QPalette::Button}};
    }

    void ExpectArrow(int column, bool ascending) {
        const QImage image = HeaderImage();
        const QPalette palette = list.SortHeader()->palette();
        for (const Probe& probe : ArrowProbes(column, ascending)) {
            EXPECT_EQ(image.pixelColor(probe.at).rgb(), palette.color(probe.role).rgb())
                << "column " << column << (ascending ? " ascending" : " descending") << " at "
                << probe.at.x() << "," << probe.at.y();
        }
    }

    CModuleListCtrl list;
    // Every test's inserts, clears and sorts are checked as the view sees them.
    fl::test::ModelChecker checker{list.model()};
};

TEST_F(ModuleListCtrlTest, RowsStandSortedAndHeadingClicksToggleTheDirection) {
    EXPECT_EQ(Column(list, fl::kColumnIp),
              (std::vector<std::string>{"10.0.0.2", "10.0.0.10", "192.168.0.1"}));
    ASSERT_TRUE(list.SortHeader()->IsOwnerDrawn(0));  // marked with the first row
    ExpectArrow(0, true);

    ClickHeading(fl::kColumnIp);
    EXPECT_EQ(Column(list, fl::kColumnIp),
              (std::vector<std::string>{"192.168.0.1", "10.0.0.10", "10.0.0.2"}));
    ExpectArrow(0, false);

    ClickHeading(fl::kColumnIp);
    EXPECT_EQ(Column(list, fl::kColumnIp),
              (std::vector<std::string>{"10.0.0.2", "10.0.0.10", "192.168.0.1"}));
    ExpectArrow(0, true);
}

// A type of U+202E before the digits of another module's MAC, reversed, would
// be drawn as that MAC: the cell shows the override as U+FFFD instead.
TEST_F(ModuleListCtrlTest, ACellShowsHiddenCharactersMarkedSoNoTextPassesForAMac) {
    std::string reversed = fl::FormatMac(fl::test::ModuleMac(1));
    std::reverse(reversed.begin(), reversed.end());
    const std::string type = "\xE2\x80\xAE" + reversed + "\xE2\x80\x8B";
    list.AddModuleAnswer(ModuleAnswer(4, Ipv4(10, 0, 0, 4), type.c_str()));
    const std::vector<std::string> macs = Column(list, fl::kColumnMac);
    const auto row = std::find(macs.begin(), macs.end(), fl::FormatMac(fl::test::ModuleMac(4)));
    ASSERT_NE(row, macs.end());
    const QModelIndex cell =
        list.model()->index(static_cast<int>(row - macs.begin()), fl::kColumnType);
    EXPECT_EQ(cell.data(Qt::DisplayRole).toString(),
              QChar(0xFFFD) + QString::fromStdString(reversed) + QChar(0xFFFD));
    // The table keeps the module's bytes: the export and the filter see them as they came.
    EXPECT_EQ(list.RowText(cell.row(), fl::kColumnType), type);
}

TEST_F(ModuleListCtrlTest, AnotherColumnSortsAscendingAndTheArrowMovesThere) {
    EXPECT_FALSE(list.SortHeader()->IsOwnerDrawn(fl::kColumnType));
    ClickHeading(fl::kColumnType);
    EXPECT_EQ(Column(list, fl::kColumnType), (std::vector<std::string>{"alpha", "Beta", "gamma"}));
    ExpectArrow(fl::kColumnType, true);
    // The IP heading is still drawn by the header, now without an arrow.
    const QImage image = HeaderImage();
    for (const Probe& probe : ArrowProbes(fl::kColumnIp, true)) {
        EXPECT_EQ(image.pixel(probe.at),
                  list.SortHeader()->palette().color(QPalette::Button).rgb());
    }

    ClickHeading(fl::kColumnType);
    EXPECT_EQ(Column(list, fl::kColumnType), (std::vector<std::string>{"gamma", "Beta", "alpha"}));
    ExpectArrow(fl::kColumnType, false);

    ClickHeading(fl::kColumnIp);
    EXPECT_EQ(Column(list, fl::kColumnIp),
              (std::vector<std::string>{"10.0.0.2", "10.0.0.10", "192.168.0.1"}));
    ExpectArrow(fl::kColumnIp, true);
}

TEST_F(ModuleListCtrlTest, TheSelectionStaysWithItsRowWhenTheRowsAreSorted) {
    list.setCurrentIndex(list.model()->index(0, 0));  // 10.0.0.2
    ASSERT_EQ(list.SelectedRow(), 0);
    ClickHeading(fl::kColumnIp);
    EXPECT_EQ(list.SelectedRow(), 2);
    EXPECT_EQ(list.RowText(list.SelectedRow(), fl::kColumnIp), "10.0.0.2");
    // A new row placed above it moves it down and keeps it selected.
    list.AddModuleAnswer(ModuleAnswer(4, Ipv4(172, 16, 0, 1)));
    EXPECT_EQ(list.RowText(list.SelectedRow(), fl::kColumnIp), "10.0.0.2");
}

// Rows inserted above, between and below the others, answers of modules
// already listed, an emptied table, and every column sorted both ways, with
// a selection and current row that must follow their row: the model's
// announcements must match what it then reports at every step.
TEST_F(ModuleListCtrlTest, TheTableModelStaysConsistentThroughInsertsClearsAndSorts) {
    EXPECT_TRUE(list.AddModuleAnswer(ModuleAnswer(4, Ipv4(10, 0, 0, 1), "delta")));
    EXPECT_TRUE(list.AddModuleAnswer(ModuleAnswer(5, Ipv4(10, 0, 0, 5), "")));
    EXPECT_TRUE(list.AddModuleAnswer(ModuleAnswer(6, Ipv4(255, 255, 255, 255))));
    EXPECT_FALSE(list.AddModuleAnswer(ModuleAnswer(2, Ipv4(10, 9, 9, 9), "again")));
    ASSERT_EQ(list.RowCount(), 6);
    list.setCurrentIndex(list.model()->index(3, 0));
    const std::string current = list.RowText(3, fl::kColumnMac);
    for (int column = 0; column < list.model()->columnCount(); ++column) {
        for (const bool ascending : {false, true}) {
            list.SortByColumn(ascending, column);
            ASSERT_EQ(list.RowCount(), 6) << "column " << column;
            EXPECT_EQ(list.RowText(list.currentIndex().row(), fl::kColumnMac), current)
                << "column " << column << (ascending ? " ascending" : " descending");
        }
    }
    list.ClearModuleTable();
    EXPECT_EQ(list.model()->rowCount(), 0);
    list.ClearModuleTable();  // already empty
    EXPECT_TRUE(list.AddModuleAnswer(ModuleAnswer(7, Ipv4(10, 0, 0, 7))));
    EXPECT_EQ(list.model()->rowCount(), 1);
}

// Many answers at once, with a filter on and off: rows above, between and
// below the listed ones, a module twice in one batch and one already listed.
// The rows stand as one by one would put them, the current row follows its
// row, and the model's announcements match what it then reports.
TEST_F(ModuleListCtrlTest, ABatchOfAnswersListsAsOneByOneAndKeepsTheCurrentRow) {
    const std::vector<ScanResponse> batch = {
        ModuleAnswer(4, Ipv4(10, 0, 0, 1), "delta"),  ModuleAnswer(5, Ipv4(172, 16, 0, 5)),
        ModuleAnswer(6, Ipv4(10, 0, 0, 5)),           ModuleAnswer(4, Ipv4(10, 9, 9, 9), "again"),
        ModuleAnswer(2, Ipv4(10, 9, 9, 8), "listed"), ModuleAnswer(7, Ipv4(255, 255, 255, 255)),
    };
    for (const char* filter : {"", "10.0.0"}) {
        CModuleListCtrl oneByOne;
        oneByOne.AddColumns(fl::text::kModuleColumns);
        list.ClearModuleTable();
        // As the fixture lists them.
        for (const ScanResponse& listed : {ModuleAnswer(1, Ipv4(10, 0, 0, 10), "gamma"),
                                           ModuleAnswer(2, Ipv4(10, 0, 0, 2), "Beta"),
                                           ModuleAnswer(3, Ipv4(192, 168, 0, 1), "alpha")}) {
            list.AddModuleAnswer(listed);
            oneByOne.AddModuleAnswer(listed);
        }
        for (const ScanResponse& answer : batch) oneByOne.AddModuleAnswer(answer);
        list.SetFilterText(filter);
        oneByOne.SetFilterText(filter);
        list.setCurrentIndex(list.model()->index(1, 0));
        const std::string current = list.RowText(1, fl::kColumnMac);
        list.AddModuleAnswers(batch);
        EXPECT_EQ(Column(list, fl::kColumnMac), Column(oneByOne, fl::kColumnMac)) << filter;
        EXPECT_EQ(Column(list, fl::kColumnType), Column(oneByOne, fl::kColumnType)) << filter;
        EXPECT_EQ(list.TotalRowCount(), oneByOne.TotalRowCount()) << filter;
        EXPECT_EQ(list.RowText(list.currentIndex().row(), fl::kColumnMac), current) << filter;
        list.SetFilterText("");
    }
}

// The same under a filter: rows kept and hidden as they arrive, the filter
// changed with a current row, every column sorted, then emptied.
TEST_F(ModuleListCtrlTest, TheFilteredViewStaysConsistentThroughInsertsFilterChangesAndSorts) {
    QSignalSpy counts(&list, &CModuleListCtrl::ShownRowsChanged);
    list.SetFilterText("10.0.0");
    EXPECT_EQ(Column(list, fl::kColumnIp), (std::vector<std::string>{"10.0.0.2", "10.0.0.10"}));
    EXPECT_EQ(list.TotalRowCount(), 3);
    EXPECT_GE(counts.count(), 1);
    EXPECT_TRUE(list.AddModuleAnswer(ModuleAnswer(4, Ipv4(10, 0, 0, 1), "delta")));
    counts.clear();
    EXPECT_TRUE(list.AddModuleAnswer(ModuleAnswer(5, Ipv4(172, 16, 0, 5), "")));  // hidden
    EXPECT_EQ(counts.count(), 1);  // the total changed
    EXPECT_EQ(Column(list, fl::kColumnIp),
              (std::vector<std::string>{"10.0.0.1", "10.0.0.2", "10.0.0.10"}));
    list.setCurrentIndex(list.model()->index(1, 0));
    const std::string current = list.RowText(1, fl::kColumnMac);
    for (int column = 0; column < list.model()->columnCount(); ++column) {
        for (const bool ascending : {false, true}) {
            list.SortByColumn(ascending, column);
            ASSERT_EQ(list.RowCount(), 3) << "column " << column;
            EXPECT_EQ(list.RowText(list.currentIndex().row(), fl::kColumnMac), current)
                << "column " << column << (ascending ? " ascending" : " descending");
        }
    }
    list.SetFilterText("DELTA");
    EXPECT_EQ(Column(list, fl::kColumnType), (std::vector<std::string>{"delta"}));
    EXPECT_EQ(list.RecordAt(0).ip, Ipv4(10, 0, 0, 1));
    EXPECT_EQ(list.RowText(1, fl::kColumnIp), "");  // beyond the shown rows
    list.SetFilterText("");
    EXPECT_EQ(list.RowCount(), 5);
    list.SetFilterText("172.");
    list.ClearModuleTable();
    EXPECT_EQ(list.RowCount(), 0);
    EXPECT_EQ(list.TotalRowCount(), 0);
    EXPECT_TRUE(list.AddModuleAnswer(ModuleAnswer(5, Ipv4(172, 16, 0, 5))));
    EXPECT_EQ(list.RowCount(), 1);
}

TEST_F(ModuleListCtrlTest, EmptyingKeepsTheSortOrderForTheNextRows) {
    ClickHeading(fl::kColumnIp);  // descending
    list.SetPendingRequest(ModuleAnswer(1, 0).mac);
    list.ClearModuleTable();
    EXPECT_EQ(list.RowCount(), 0);
    EXPECT_TRUE(list.Records().empty());
    EXPECT_FALSE(list.RequestPending());
    list.AddModuleAnswer(ModuleAnswer(1, Ipv4(10, 0, 0, 1)));
    list.AddModuleAnswer(ModuleAnswer(2, Ipv4(10, 0, 0, 9)));
    EXPECT_EQ(Column(list, fl::kColumnIp), (std::vector<std::string>{"10.0.0.9", "10.0.0.1"}));
    ExpectArrow(0, false);
}

TEST_F(ModuleListCtrlTest, ANarrowSortedHeadingShowsOnlyFillAndArrow) {
    CSortHeaderCtrl* header = list.SortHeader();
    header->resizeSection(fl::kColumnIp, header->height());  // text room: width - 5d <= 0
    const QImage image = HeaderImage();
    const QPalette palette = header->palette();
    const QColor fill = palette.color(QPalette::Button);
    const QColor light = palette.color(QPalette::Light);
    const QColor dark = palette.color(QPalette::Dark);
    const int left = header->sectionViewportPosition(fl::kColumnIp);
    // Inside the section's one-pixel frame on the right and at the bottom.
    for (int x = left; x < left + header->sectionSize(fl::kColumnIp) - 1; ++x) {
        for (int y = 0; y < header->viewport()->height() - 1; ++y) {
            const QRgb c = image.pixel(x, y);
            EXPECT_TRUE(c == fill.rgb() || c == light.rgb() || c == dark.rgb()) << x << "," << y;
        }
    }
}

TEST_F(ModuleListCtrlTest, AHeadingTooLongForItsRoomIsShortenedBeforeTheArrow) {
    ClickHeading(fl::kColumnVersion);
    CSortHeaderCtrl* header = list.SortHeader();
    const int d = header->viewport()->height() / 4;
    // Room for all but the last few pixels of the heading.
    header->resizeSection(fl::kColumnVersion,
                          header->fontMetrics().horizontalAdvance("Version") + 5 * d - 6);
    const int left = header->sectionViewportPosition(fl::kColumnVersion);
    const int r = left + header->sectionSize(fl::kColumnVersion);

    const QImage image = HeaderImage();
    const QRgb text = header->palette().color(QPalette::ButtonText).rgb();
    int rightmostText = -1;
    for (int x = left; x < r; ++x) {
        for (int y = 0; y < header->viewport()->height(); ++y) {
            if (image.pixel(x, y) == text) rightmostText = x;
        }
    }
    EXPECT_GE(rightmostText, left + d);   // some text is shown
    EXPECT_LT(rightmostText, r - 4 * d);  // and none in the arrow's margin
    ExpectArrow(fl::kColumnVersion, true);
}

TEST_F(ModuleListCtrlTest, APressedHeadingMovesItsTextButNotItsArrow) {
    CSortHeaderCtrl* header = list.SortHeader();
    const int left = header->sectionViewportPosition(fl::kColumnIp);
    const int width = header->sectionSize(fl::kColumnIp);
    const int d = header->viewport()->height() / 4;
    const QRgb text = header->palette().color(QPalette::ButtonText).rgb();
    // The darkest pixels of the heading's text, left of the arrow's margin.
    const auto textPixels = [&](const QImage& image) {
        std::vector<QPoint> pixels;
        for (int x = left; x < left + width - 4 * d; ++x) {
            for (int y = 0; y < header->viewport()->height(); ++y) {
                if (image.pixel(x, y) == text) pixels.emplace_back(x, y);
            }
        }
        return pixels;
    };
    const QImage released = HeaderImage();
    const QPoint at(left + width / 2, header->height() / 2);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, at);
    const QImage pressed = HeaderImage();
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, at);

    std::vector<QPoint> moved = textPixels(released);
    ASSERT_FALSE(moved.empty());
    for (QPoint& p : moved) p += QPoint(1, 1);  // one right; two lower in a rectangle two shorter
    EXPECT_EQ(textPixels(pressed), moved);
    for (const Probe& probe : ArrowProbes(fl::kColumnIp, true)) {
        EXPECT_EQ(pressed.pixel(probe.at), released.pixel(probe.at));
    }
}

TEST_F(ModuleListCtrlTest, ColumnsGrowWithTheFontSoTheirTextsFit) {
    CSortHeaderCtrl* header = list.SortHeader();
    const QFontMetrics metrics(list.font());
    const int margins =
        2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
    EXPECT_GE(header->sectionSize(fl::kColumnIp),
              metrics.horizontalAdvance("255.255.255.255") + margins);
    EXPECT_GE(header->sectionSize(fl::kColumnMac),
              metrics.horizontalAdvance("02-1A-2B-3C-4D-5E") + margins);
    // The widths keep their proportions: 90 for an address, 115 for a MAC.
    EXPECT_NEAR(header->sectionSize(fl::kColumnMac) * 90.0 / header->sectionSize(fl::kColumnIp),
                115.0, 1.5);
}

// The findings shown in a row's IP cell: icon, tooltip and accessible text.
struct ShownFindings {
    bool marked;
    QString tooltip;
    QString accessible;
};

ShownFindings Shown(const CModuleListCtrl& list, const std::string& mac) {
    const QModelIndex ip = list.model()->index(list.RowShowingMac(mac), fl::kColumnIp);
    return {!list.model()->data(ip, Qt::DecorationRole).value<QIcon>().isNull(),
            list.model()->data(ip, Qt::ToolTipRole).toString(),
            list.model()->data(ip, Qt::AccessibleDescriptionRole).toString()};
}

// Adapter eth0 in 10.0.0.0/24: the set-up's 192.168.0.1 lies outside it.
TEST_F(ModuleListCtrlTest, TheIpCellMarksTheRowsWithProblemsAndGivesEveryReason) {
    list.SetFindingContext({{{"eth0", Ipv4(10, 0, 0, 1), Ipv4(255, 255, 255, 0)}}, false});
    list.AddModuleAnswer(fl::test::ScanResponseBuilder()
                             .Mac(fl::test::ModuleMac(4))
                             .Ip(0)
                             .Dhcp(1)
                             .Build());  // waiting for an address

    struct Row {
        const char* mac;
        bool marked;
        std::vector<const char*> mentions;
    };
    const std::vector<Row> rows = {
        {"02-1A-2B-3C-4D-01", false, {"reachable through eth0 (10.0.0.1, 10.0.0.0/24)"}},
        {"02-1A-2B-3C-4D-03",
         true,
         {"not reachable from this computer", "10.0.0.0/24 (eth0)", "give this computer"}},
        {"02-1A-2B-3C-4D-04", true, {"waiting", "internal DHCP server can hand it one"}},
    };
    for (const Row& row : rows) {
        const ShownFindings shown = Shown(list, row.mac);
        EXPECT_EQ(shown.marked, row.marked) << row.mac;
        for (const char* mention : row.mentions) {
            EXPECT_TRUE(shown.tooltip.contains(QString::fromUtf8(mention)))
                << row.mac << ": " << shown.tooltip.toStdString();
        }
        EXPECT_EQ(shown.accessible, shown.tooltip) << row.mac;
    }
    // The other cells carry the text alone.
    const QModelIndex mac =
        list.model()->index(list.RowShowingMac("02-1A-2B-3C-4D-03"), fl::kColumnMac);
    EXPECT_FALSE(list.model()->data(mac, Qt::DecorationRole).isValid());
    EXPECT_FALSE(list.model()->data(mac, Qt::ToolTipRole).isValid());

    // With the internal DHCP server on, it is not offered any more, and every row hears of it.
    QSignalSpy changed(list.model(), &QAbstractItemModel::dataChanged);
    list.SetFindingContext({{{"eth0", Ipv4(10, 0, 0, 1), Ipv4(255, 255, 255, 0)}}, true});
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), list.RowCount() - 1);
    EXPECT_FALSE(Shown(list, "02-1A-2B-3C-4D-04").tooltip.contains("can hand it one"));
    EXPECT_TRUE(Shown(list, "02-1A-2B-3C-4D-04").marked);
}

TEST_F(ModuleListCtrlTest, TwoModulesWithOneAddressAreBothMarkedNamingTheOther) {
    list.SetFindingContext({{{"eth0", Ipv4(10, 0, 0, 1), Ipv4(255, 255, 255, 0)}}, false});
    const std::string first = "02-1A-2B-3C-4D-01";  // 10.0.0.10
    ASSERT_FALSE(Shown(list, first).marked);
    QSignalSpy changed(list.model(), &QAbstractItemModel::dataChanged);
    list.AddModuleAnswer(ModuleAnswer(9, Ipv4(10, 0, 0, 10), "twin"));
    // The row listed before must be redrawn with its new mark.
    const int firstRow = list.RowShowingMac(first);
    bool announced = false;
    for (const QList<QVariant>& signal : changed) {
        announced = announced || (signal[0].toModelIndex().row() <= firstRow &&
                                  signal[1].toModelIndex().row() >= firstRow);
    }
    EXPECT_TRUE(announced);
    EXPECT_TRUE(Shown(list, first).marked);
    EXPECT_TRUE(
        Shown(list, first).tooltip.contains("same IP address 10.0.0.10 as 02-1A-2B-3C-4D-09"));
    EXPECT_TRUE(Shown(list, "02-1A-2B-3C-4D-09").marked);
    EXPECT_TRUE(Shown(list, "02-1A-2B-3C-4D-09")
                    .tooltip.contains("same IP address 10.0.0.10 as 02-1A-2B-3C-4D-01"));
    // The problem comes first: it is why the row is marked.
    EXPECT_TRUE(Shown(list, first).tooltip.startsWith("same IP address"));
    EXPECT_FALSE(Shown(list, "02-1A-2B-3C-4D-02").marked);
}

TEST(TextCollation, UnderTheCLocaleTextsFollowEnglishCollation) {
    EXPECT_EQ(fl::CollationLocale(QLocale::c()).language(), QLocale::English);
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(fl::CollationLocale(german), german);

    const fl::TextComparer compare = fl::MakeTextComparer(fl::CollationLocale(QLocale::c()));
    EXPECT_LT(compare("apple", "Banana"), 0);
    EXPECT_LT(compare("a", "A"), 0);
    EXPECT_LT(compare("A", "b"), 0);
    EXPECT_LT(compare("Off", "On"), 0);
    EXPECT_EQ(compare("same", "same"), 0);
    EXPECT_NE(compare("case", "Case"), 0);  // case-sensitive
}

}  // namespace

namespace {

// Adapter eth0 in 10.0.0.0/24: the set-up's 192.168.0.1 is marked, the others are not.
class ModuleListMarksTest : public ModuleListCtrlTest {
  protected:
    void SetUp() override {
        ModuleListCtrlTest::SetUp();
        list.SetFindingContext({{{"eth0", Ipv4(10, 0, 0, 1), Ipv4(255, 255, 255, 0)}}, false});
    }
    QModelIndex Ip(const char* mac) {
        return list.model()->index(list.RowShowingMac(mac), fl::kColumnIp);
    }
    std::vector<int> RowHeights() {
        std::vector<int> heights;
        for (int row = 0; row < list.RowCount(); ++row) {
            heights.push_back(list.visualRect(list.model()->index(row, fl::kColumnIp)).height());
        }
        return heights;
    }
};

// The marked row first, then last: every row as high as an unmarked one.
TEST_F(ModuleListMarksTest, RowsKeepOneHeightWhetherOrNotTheyCarryTheMarkAfterSorting) {
    const int unmarkedHeight = list.visualRect(Ip("02-1A-2B-3C-4D-01")).height();
    ASSERT_GT(unmarkedHeight, 0);
    for (const bool ascending : {false, true}) {
        list.SortByColumn(ascending, fl::kColumnIp);
        fl::test::Settle();
        SCOPED_TRACE(ascending ? "ascending" : "descending");
        ASSERT_FALSE(list.model()->data(Ip("02-1A-2B-3C-4D-03"), Qt::DecorationRole).isNull());
        EXPECT_EQ(RowHeights(), std::vector<int>(3, unmarkedHeight));
    }
}

// A problem cell's description starts with the problem; a good one names none.
TEST_F(ModuleListMarksTest, AProblemCellsDescriptionStartsWithTheProblem) {
    const QString problem =
        list.model()->data(Ip("02-1A-2B-3C-4D-03"), Qt::AccessibleDescriptionRole).toString();
    EXPECT_TRUE(problem.startsWith(QStringLiteral("not reachable from this computer")))
        << problem.toStdString();
    const QString good =
        list.model()->data(Ip("02-1A-2B-3C-4D-01"), Qt::AccessibleDescriptionRole).toString();
    EXPECT_TRUE(good.startsWith(QStringLiteral("reachable through eth0"))) << good.toStdString();
    EXPECT_FALSE(good.contains(QStringLiteral("not reachable")));
}

// Two rounds of the live view without an answer (after the one it began in,
// which counts the listed modules as heard): every cell of the row says since
// when the module is silent, and the problem still comes first.
TEST_F(ModuleListMarksTest, ASilentModulesCellsSaySinceWhenAfterItsProblems) {
    list.SetLiveView(true);
    for (int round = 0; round <= fl::kRoundsBeforeStale; ++round) list.EndLiveRound();
    const QRegularExpression since(QStringLiteral("^not seen since \\d\\d:\\d\\d:\\d\\d$"));
    const int row = list.RowShowingMac("02-1A-2B-3C-4D-03");
    for (int column = 0; column < list.model()->columnCount(); ++column) {
        SCOPED_TRACE(column);
        const QStringList lines =
            list.model()
                ->data(list.model()->index(row, column), Qt::AccessibleDescriptionRole)
                .toString()
                .split(QLatin1Char('\n'));
        EXPECT_EQ(lines.filter(since).size(), 1) << lines.join(" | ").toStdString();
        if (column == fl::kColumnIp) {
            EXPECT_TRUE(
                lines.front().startsWith(QStringLiteral("not reachable from this computer")))
                << lines.join(" | ").toStdString();
        }
    }
}

fl::Rgb ToRgb(const QColor& colour) {
    return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
            static_cast<std::uint8_t>(colour.blue())};
}

// The colour most of the mark's opaque pixels have.
QColor MainColour(const QImage& image) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 255) ++counts[pixel];
        }
    }
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](auto& a, auto& b) { return a.second < b.second; });
    return most == counts.end() ? QColor() : QColor::fromRgb(most->first);
}

// In the light palette of the tests and in a dark one: the mark and the grey
// of a silent module stand at least 3:1 from both row backgrounds, and the
// mark keeps its colours in a selected row.
TEST(RowMarks, StandOutFromBothRowBackgroundsAndKeepTheirColoursWhenSelected) {
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::AlternateBase, QColor(0x2c, 0x2c, 0x2c));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x50, 0x50, 0x50));
    const struct {
        const char* name;
        QPalette palette;
    } palettes[] = {{"application", QApplication::palette()}, {"dark", dark}};
    for (const auto& p : palettes) {
        SCOPED_TRACE(p.name);
        const QIcon mark = fl::ProblemMarkIcon(p.palette);
        const QImage normal = mark.pixmap(QSize(16, 16), QIcon::Normal).toImage();
        const QImage selected = mark.pixmap(QSize(16, 16), QIcon::Selected).toImage();
        EXPECT_EQ(normal, selected);
        const QColor stale = fl::StaleTextColour(p.palette);
        for (const QPalette::ColorRole background : {QPalette::Base, QPalette::AlternateBase}) {
            const fl::Rgb row = ToRgb(p.palette.color(background));
            EXPECT_GE(fl::ContrastRatio(ToRgb(MainColour(normal)), row), fl::kMarkContrast)
                << "mark " << MainColour(normal).name().toStdString();
            EXPECT_GE(fl::ContrastRatio(ToRgb(stale), row), fl::kMarkContrast)
                << "grey " << stale.name().toStdString();
        }
    }
}

}  // namespace
