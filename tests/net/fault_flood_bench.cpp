// How the main window copes when several senders flood its port at once: the
// figures of the flood, the backlog of posted events, the longest stall of its
// event loop and the memory it took, printed for the reliability notes. Only
// what must hold under any load is asserted: no crash, one row per module,
// and nothing left over once the window has caught up.
#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "tool_flood.h"
#include "topology.h"
#include "ui/main_dialog.h"
#include "ui/message_box.h"

namespace {

using fl::CMainDialog;

using namespace std::chrono_literals;

// The main window over library, shown; its message boxes land in messages.
std::unique_ptr<CMainDialog> OpenWindow(fl::LibraryBinding& library,
                                        std::vector<fl::ShownMessage>& messages) {
    auto window = std::make_unique<CMainDialog>(
        library,
        fl::ToolOptions{{}, [&](const fl::ShownMessage& shown) { messages.push_back(shown); }});
    if (!window->OnInitDialog()) return nullptr;
    window->show();
    return window;
}

class FaultFloodBench : public ::testing::TestWithParam<int> {};

TEST_P(FaultFloodBench, SeveralSendersFloodTheWindowForTenSeconds) {
    std::vector<fl::ShownMessage> messages;
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::LibraryBinding library;
    auto window = OpenWindow(library, messages);
    ASSERT_TRUE(window);
    const fl::test::ToolFloodResult r =
        fl::test::FloodTheWindow(*window, library, a, GetParam(), 10s, 240s);
    EXPECT_EQ(r.rows, 5000u);
    EXPECT_TRUE(r.drained);
    EXPECT_EQ(r.left_queued, 0);
    EXPECT_TRUE(messages.empty());
    window.reset();
}

// Hosts repeating one module's answer as fast as three can: the answers the
// window can't take in time wait in the library's queue, which holds a
// bounded number of them.
TEST(FaultFloodBenchOneModule, OneModuleFloodsTheWindowForFortyFiveSeconds) {
    std::vector<fl::ShownMessage> messages;
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& a = topo->AddSegment("a", "10.1.0");
    fl::LibraryBinding library;
    auto window = OpenWindow(library, messages);
    ASSERT_TRUE(window);
    const fl::test::ToolFloodResult r = fl::test::FloodTheWindow(
        *window, library, a, 3, 45s, 240s, {.distinct_macs = 1, .answers_only = true});
    EXPECT_EQ(r.rows, 1u);
    EXPECT_TRUE(r.drained);
    // The queue's 65,536 records of this answer and the chunks they lie in.
    EXPECT_LT(r.rss_peak - r.rss_before, 32u * 1048576u);
    EXPECT_TRUE(messages.empty());
    window.reset();
}

INSTANTIATE_TEST_SUITE_P(Senders, FaultFloodBench, ::testing::Values(1, 2, 4),
                         [](const ::testing::TestParamInfo<int>& senders) {
                             return std::to_string(senders.param);
                         });

}  // namespace
