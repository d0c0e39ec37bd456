// The window's live view over the scripted stand-in library: with a refresh
// period the window rescans on its own without emptying the table, rows
// follow their modules' answers, silent modules grey and come back; without
// one (the default) the window lists the first answers and waits for Scan.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/module_cells.h"
#include "event_loop_wait.h"
#include "modal_answerer.h"
#include "model_checker.h"
#include "scan_response_builder.h"
#include "standin_window_test.h"
#include "ui/main_dialog.h"
#include "ui/module_list_ctrl.h"
#include "ui/row_marks.h"
#include "ui/settings_dialog.h"

namespace {

using fl::CMainDialog;
using fl::test::Ipv4;
using fl::test::ModuleAnswer;
using fl::test::WaitUntil;

// One second: the shortest period the choice offers keeps the tests short.
constexpr int kPeriodMs = 1000;
// What a loaded machine may add to a period before a test calls it late.
constexpr int kSlackMs = 1500;

const ScanResponse kModuleA = ModuleAnswer(0x0A, Ipv4(10, 0, 0, 1));
const ScanResponse kModuleB = ModuleAnswer(0x0B, Ipv4(10, 0, 0, 2));

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LiveViewTest : public fl::test::StandinWindowTest {
  protected:
    void SetUp() override {
        StandinWindowTest::SetUp();
        folder_ = configHome_ + "/Ostrel/Tessary Ladrin";
        dialog_.SetAdapterSource([](fl::AdapterSettings& settings) {
            settings.adapters[0] = {"eth0", "10.0.0.100"};
            settings.adapterCount = 1;
            return true;
        });
    }

    void WriteRefreshFile(const std::string& bytes) {
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ + "/refresh.dat", std::ios::binary) << bytes;
    }

    void Open() {
        Open(dialog_);
        resets_ = 0;
        QObject::connect(List().model(), &QAbstractItemModel::modelReset, [this] { ++resets_; });
        QObject::connect(List().model(), &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                const QList<int>& roles) {
                             if (!roles.isEmpty() && !roles.contains(Qt::ForegroundRole)) return;
                             for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
                                 repainted_.push_back(row);
                             }
                         });
    }
    // Whether the view was told that the module's row changed colour since repainted_ was emptied.
    bool Repainted(const ScanResponse& module) {
        return std::count(repainted_.begin(), repainted_.end(), RowOf(module)) != 0;
    }
    using StandinWindowTest::Open;

    fl::CModuleListCtrl& List() { return *dialog_.ModuleList(); }

    // The shown row of a module, -1 when it is not shown.
    int RowOf(const ScanResponse& module) {
        return List().RowShowingMac(fl::ModuleCellTexts(module)[fl::kColumnMac]);
    }
    QVariant Cell(const ScanResponse& module, int column, int role) {
        const int row = RowOf(module);
        if (row < 0) return {};
        return List().model()->data(List().model()->index(row, column), role);
    }
    // Greyed: every cell of the row in the palette's disabled text colour.
    bool Greyed(const ScanResponse& module) {
        const QColor grey = fl::StaleTextColour(QApplication::palette());
        for (int column = 0; column < fl::kModuleColumnCount; ++column) {
            const QVariant colour = Cell(module, column, Qt::ForegroundRole);
            if (!colour.isValid() || colour.value<QColor>() != grey) return false;
        }
        return true;
    }
    std::uint32_t Scans() { return control_.callCount("VEMO_SendModuleScan"); }

    // Only these modules answer from now on (the call log starts afresh).
    void Answering(std::initializer_list<ScanResponse> modules) {
        control_.reset();
        for (const ScanResponse& module : modules) control_.addModule(&module);
    }

    std::string folder_;
    int resets_ = 0;
    std::vector<int> repainted_;  // shown rows of dataChanged signals that may change the colour
    CMainDialog dialog_{library, Options()};
};

TEST_F(LiveViewTest, ASilentModuleGreysAfterTwoMissedScansAndComesBackOnItsNextAnswer) {
    WriteRefreshFile("refresh=1\n");
    control_.addModule(&kModuleA);
    control_.addModule(&kModuleB);
    Open();
    ASSERT_EQ(dialog_.RefreshSeconds(), 1);
    fl::test::ModelChecker checker(List().model());
    ASSERT_TRUE(WaitUntil([&] { return List().RowCount() == 2; }));

    // B goes silent; A moves to another address; C joins.
    ScanResponse movedA = kModuleA;
    movedA.ip = Ipv4(10, 0, 0, 7);
    const ScanResponse moduleC = ModuleAnswer(0x0C, Ipv4(10, 0, 0, 3));
    Answering({movedA, moduleC});

    // After the first scan B missed has ended its round, B is still shown as before.
    ASSERT_TRUE(WaitUntil([&] { return Scans() >= 2; }, 2 * kPeriodMs + kSlackMs));
    EXPECT_FALSE(Greyed(kModuleB));
    repainted_.clear();
    // A changed in place and C appeared, the table never emptied.
    ASSERT_TRUE(WaitUntil([&] { return List().RowCount() == 3; }));
    EXPECT_EQ(List().RowText(RowOf(kModuleA), fl::kColumnIp), "10.0.0.7");
    EXPECT_NE(RowOf(kModuleB), -1);

    // The second missed round greys it, as the third scan goes out.
    ASSERT_TRUE(WaitUntil([&] { return Greyed(kModuleB); }, kPeriodMs + kSlackMs));
    EXPECT_EQ(Scans(), 3u);
    EXPECT_TRUE(Repainted(kModuleB));
    EXPECT_FALSE(Greyed(kModuleA));
    EXPECT_FALSE(Greyed(moduleC));
    const QRegularExpression lastSeen(QStringLiteral("^not seen since \\d\\d:\\d\\d:\\d\\d$"));
    // Its tooltip and what a screen reader says of it, in every cell.
    for (const int column : {fl::kColumnMac, fl::kColumnType}) {
        for (const int role : {int(Qt::ToolTipRole), int(Qt::AccessibleDescriptionRole)}) {
            EXPECT_TRUE(lastSeen.match(Cell(kModuleB, column, role).toString()).hasMatch())
                << Cell(kModuleB, column, role).toString().toStdString();
        }
    }
    // In the IP cell after the row's problems, if it has any.
    const QStringList ipLines =
        Cell(kModuleB, fl::kColumnIp, Qt::ToolTipRole).toString().split(QLatin1Char('\n'));
    EXPECT_EQ(ipLines.filter(lastSeen).size(), 1) << ipLines.join(" | ").toStdString();
    EXPECT_FALSE(Cell(kModuleA, fl::kColumnMac, Qt::ToolTipRole).isValid());

    // B answers again: back to normal on its next answer.
    repainted_.clear();
    Answering({movedA, moduleC, kModuleB});
    ASSERT_TRUE(WaitUntil([&] { return !Greyed(kModuleB); }, kPeriodMs + kSlackMs));
    EXPECT_TRUE(Repainted(kModuleB));
    EXPECT_FALSE(Cell(kModuleB, fl::kColumnMac, Qt::ToolTipRole).isValid());
    EXPECT_FALSE(Cell(kModuleB, fl::kColumnMac, Qt::ForegroundRole).isValid());
    EXPECT_EQ(List().RowCount(), 3);
    EXPECT_EQ(resets_, 0);
}

TEST_F(LiveViewTest, AFilteredViewFollowsARowThatChangesInPlace) {
    WriteRefreshFile("refresh=1\n");
    control_.addModule(&kModuleA);
    control_.addModule(&kModuleB);
    Open();
    fl::test::ModelChecker checker(List().model());
    ASSERT_TRUE(WaitUntil([&] { return List().TotalRowCount() == 2; }));
    List().SetFilterText(QStringLiteral("10.0.0.7"));
    ASSERT_EQ(List().RowCount(), 0);

    ScanResponse movedA = kModuleA;
    movedA.ip = Ipv4(10, 0, 0, 7);
    Answering({movedA, kModuleB});
    ASSERT_TRUE(WaitUntil([&] { return List().RowCount() == 1; }, kPeriodMs + kSlackMs));
    EXPECT_EQ(RowOf(movedA), 0);
    EXPECT_EQ(List().TotalRowCount(), 2);

    // And leaves it when its texts no longer hold the text.
    Answering({kModuleA, kModuleB});
    ASSERT_TRUE(WaitUntil([&] { return List().RowCount() == 0; }, kPeriodMs + kSlackMs));
    EXPECT_EQ(List().TotalRowCount(), 2);
    EXPECT_EQ(resets_, 0);
}

TEST_F(LiveViewTest, ScanStillEmptiesTheTableAndRescans) {
    WriteRefreshFile("refresh=1\n");
    control_.addModule(&kModuleA);
    Open();
    ASSERT_TRUE(WaitUntil([&] { return List().RowCount() == 1; }));
    const std::uint32_t scans = Scans();
    QTest::mouseClick(dialog_.findChild<QPushButton*>("scanButton"), Qt::LeftButton);
    EXPECT_EQ(resets_, 1);
    EXPECT_EQ(Scans(), scans + 1);
    ASSERT_TRUE(WaitUntil([&] { return List().RowCount() == 1; }));
}

TEST_F(LiveViewTest, OffByDefaultTheWindowNeitherRescansNorUpdatesRows) {
    control_.addModule(&kModuleA);
    Open();
    ASSERT_EQ(dialog_.RefreshSeconds(), 0);
    ASSERT_TRUE(WaitUntil([&] { return List().RowCount() == 1; }));
    // A later answer of a listed module changes nothing: the first answer stays.
    ScanResponse movedA = kModuleA;
    movedA.ip = Ipv4(10, 0, 0, 7);
    control_.postAnswer(&movedA);
    QTest::qWait(2 * kPeriodMs + kSlackMs);
    EXPECT_EQ(Scans(), 1u);
    EXPECT_EQ(List().RowText(0, fl::kColumnIp), "10.0.0.1");
    EXPECT_FALSE(Cell(kModuleA, fl::kColumnIp, Qt::ForegroundRole).isValid());
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/refresh.dat"));
}

TEST_F(LiveViewTest, ACorruptFileIsOff) {
    WriteRefreshFile("refresh=1");
    control_.addModule(&kModuleA);
    Open();
    EXPECT_EQ(dialog_.RefreshSeconds(), 0);
}

TEST_F(LiveViewTest, SettingsTurnsItOnAndOffAndKeepsItBesideAnUnchangedSettingsFile) {
    control_.addModule(&kModuleA);
    Open();
    ASSERT_TRUE(WaitUntil([&] { return List().RowCount() == 1; }));
    const auto runSettings = [&](const std::function<void(fl::CSettings&)>& act) {
        fl::test::ModalAnswerer answer;
        bool answered = false;
        answer.Next<fl::CSettings>([&](fl::CSettings& settings) {
            act(settings);
            QTest::mouseClick(settings.findChild<QPushButton*>("okButton"), Qt::LeftButton);
            answered = true;
        });
        QTest::mouseClick(dialog_.findChild<QPushButton*>("settingsButton"), Qt::LeftButton);
        ASSERT_TRUE(answered);
    };
    bool tickedAtFirst = true;
    runSettings([&](fl::CSettings& settings) {
        auto* box = settings.findChild<QCheckBox*>("refreshEvery");
        tickedAtFirst = box->isChecked();
        box->setChecked(true);
        settings.findChild<QSpinBox*>("refreshSeconds")->setValue(1);
    });
    EXPECT_FALSE(tickedAtFirst);
    EXPECT_EQ(dialog_.RefreshSeconds(), 1);
    EXPECT_EQ(ReadFile(folder_ + "/refresh.dat"), "refresh=1\n");
    // settings.dat holds what it always held: the header and no adapter.
    EXPECT_EQ(ReadFile(folder_ + "/settings.dat"), std::string("KZT\0", 4));
    const std::uint32_t scans = Scans();
    EXPECT_TRUE(WaitUntil([&] { return Scans() >= scans + 2; }, 2 * kPeriodMs + kSlackMs));

    bool tickedNow = false;
    int secondsNow = 0;
    runSettings([&](fl::CSettings& settings) {
        auto* box = settings.findChild<QCheckBox*>("refreshEvery");
        tickedNow = box->isChecked();
        secondsNow = settings.findChild<QSpinBox*>("refreshSeconds")->value();
        box->setChecked(false);
    });
    EXPECT_TRUE(tickedNow);
    EXPECT_EQ(secondsNow, 1);
    EXPECT_EQ(dialog_.RefreshSeconds(), 0);
    EXPECT_EQ(ReadFile(folder_ + "/refresh.dat"), "refresh=0\n");
    const std::uint32_t after = Scans();
    QTest::qWait(2 * kPeriodMs);
    EXPECT_EQ(Scans(), after);
}

}  // namespace
