// The tool's export (main window offscreen, the real library) against vemo
// scan --csv and --json run on the same simulated modules: the same bytes.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QTest>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "child_process.h"
#include "modal_answerer.h"
#include "tool_window_test.h"
#include "topology.h"
#include "ui/main_dialog.h"
#include "ui/module_list_ctrl.h"

namespace {

const std::string kVemo = FL_VEMO_CLI_PATH;

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ToolExportTest : public fl::test::ToolWindowTest {
  protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        libraryPath = FL_VEMO_LIBRARY_FILE;
    }
    void TearDown() override {
        window.reset();  // unbinds the library before the topology goes
        ToolWindowTest::TearDown();
    }

    std::unique_ptr<fl::CMainDialog> window;
};

// 150 modules in one subnet, three in another with a type that CSV must quote,
// one without an address; the window sorted otherwise than vemo lists.
TEST_F(ToolExportTest, TheWindowsExportEqualsVemoScanForTheSameModules) {
    FL_TOPOLOGY_OR_SKIP(topo);
    topo->AddSegment("a", "10.1.0")
        .StartSim({"--count", "150", "--ip-base", "10.1.0.20", "--gateway", "10.1.0.1"});
    topo->AddSegment("b", "10.2.0")
        .StartSim({"--mac-start", "200", "--count", "3", "--ip-base", "192.168.7.5", "--type",
                   "SIM, \"quoted\""});
    topo->AddSegment("c", "10.3.0").StartSim({"--mac-start", "240", "--no-ip"});
    constexpr int kModules = 154;

    const fl::test::RunResult csv = fl::test::RunWithInput({kVemo, "scan", "--csv"}, "");
    ASSERT_EQ(csv.exit_code, 0) << csv.error_text;
    ASSERT_EQ(csv.lines.size(), static_cast<std::size_t>(kModules + 1)) << csv.out;
    const fl::test::RunResult json = fl::test::RunWithInput({kVemo, "scan", "--json"}, "");
    ASSERT_EQ(json.exit_code, 0) << json.error_text;

    ASSERT_NO_FATAL_FAILURE(window = OpenWindow());
    fl::CModuleListCtrl* table = window->ModuleList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->RowCount() == kModules; }, 10000))
        << table->RowCount() << " rows";
    table->SortByColumn(false, fl::kColumnMac);

    fl::test::ModalAnswerer answer;
    fl::test::AnswerFileDialogWith(answer, configHome_ + "/list.csv");
    table->ExportList();
    fl::test::AnswerFileDialogWith(answer, configHome_ + "/list.json");
    table->ExportList();
    EXPECT_EQ(answer.Seen<QFileDialog>(), 2);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(FileText(configHome_ + "/list.csv"), csv.out);
    EXPECT_EQ(FileText(configHome_ + "/list.json"), json.out);
}

}  // namespace
