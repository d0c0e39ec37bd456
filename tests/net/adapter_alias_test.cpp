// Modules behind addresses that are not an interface's first: an alias with a
// label of its own (fl-a:1) and a second address of one device, both listed
// after an adapter whose port another program holds. The window and vemo scan
// find them all and name only the adapter that could not be used.
#include <gtest/gtest.h>

#include <QComboBox>
#include <algorithm>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "core/strings.h"
#include "sim_process.h"
#include "tool_window_test.h"
#include "topology.h"
#include "udp_socket.h"
#include "ui/main_dialog.h"
#include "ui/message_box.h"
#include "ui/settings_dialog.h"

namespace {

using fl::test::RunResult;
using fl::test::SimulatedMacs;

void Ip(const fl::test::Topology& topo, const std::vector<std::string>& args) {
    std::vector<std::string> argv{"/usr/sbin/ip"};
    argv.insert(argv.end(), args.begin(), args.end());
    const RunResult run = topo.RunInHost(argv);
    ASSERT_EQ(run.exit_code, 0) << run.error_text;
}

std::set<std::string> Union(const std::set<std::string>& a, const std::set<std::string>& b) {
    std::set<std::string> all = a;
    all.insert(b.begin(), b.end());
    return all;
}

// The MACs of a CSV listing, without its heading.
std::set<std::string> CsvMacs(const std::string& csv) {
    std::set<std::string> macs;
    std::istringstream in(csv);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) macs.insert(line.substr(0, line.find(',')));
    return macs;
}

// Segment c comes first, so its adapter is the first one listed and the one
// that fails; a has an alias 10.200.1.254 labelled fl-a:1 with two modules in
// its subnet, b a second address 10.4.0.1 with one module in that subnet.
struct AliasNetwork {
    explicit AliasNetwork(fl::test::Topology& topo)
        : c(topo.AddSegment("c", "10.3.0")),
          a(topo.AddSegment("a", "10.1.0")),
          b(topo.AddSegment("b", "10.2.0")),
          alias(a.host_interface() + ":1") {
        Ip(topo, {"addr", "add", "10.200.1.254/24", "dev", a.host_interface(), "label", alias});
        Ip(topo, {"addr", "add", "10.4.0.1/24", "dev", b.host_interface()});
        c.StartSim({"--count", "1", "--ip-base", "10.3.0.20", "--mac-start", "201"});
        a.StartSim({"--count", "2", "--ip-base", "10.200.1.20"});
        b.StartSim({"--count", "1", "--ip-base", "10.4.0.20", "--mac-start", "101"});
        holder = std::make_unique<fl::test::UdpSocket>(3250, c.host_interface());
    }

    fl::test::Segment& c;
    fl::test::Segment& a;
    fl::test::Segment& b;
    const std::string alias;
    // Every module but c's: the ones behind the alias and the second address.
    const std::set<std::string> found = Union(SimulatedMacs(1, 2), SimulatedMacs(101, 1));
    std::unique_ptr<fl::test::UdpSocket> holder;  // another program on c's port
};

class AdapterAliasTest : public fl::test::ToolWindowTest {};

TEST_F(AdapterAliasTest, WindowListsTheModulesBehindTheAliasAndTheSecondAddress) {
    FL_TOPOLOGY_OR_SKIP(topo);
    const AliasNetwork net(*topo);
    auto window = OpenWindow();
    fl::test::ExpectRows(*window, net.found);
    EXPECT_TRUE(messages.empty()) << "no box";
    EXPECT_EQ(Notices(*window),
              std::vector<std::string>{std::string(fl::text::kAdaptersUnusable.english) + "\n" +
                                       net.c.host_interface() + " (" + net.c.host_address() +
                                       "): UDP port 3250 is in use on " + net.c.host_address() +
                                       "\n" + std::string(fl::text::kPortInUseHint.english)});

    // The alias alone: its own endpoint hears the modules of its subnet.
    bool chosen = false;
    fl::test::ConfirmSettings(*window, [&](fl::CSettings* settings) {
        fl::test::Tick(settings, "useSpecificAdapter");
        auto* combo = settings->findChild<QComboBox*>("adapterCombo");
        ASSERT_NE(combo, nullptr);
        const int alias = combo->findText(QString::fromStdString(net.alias), Qt::MatchStartsWith);
        ASSERT_GE(alias, 0) << "the alias is not offered";
        combo->setCurrentIndex(alias);
        chosen = true;
    });
    ASSERT_TRUE(chosen);
    fl::test::ExpectRows(*window, SimulatedMacs(1, 2));
    EXPECT_EQ(Notices(*window).size(), 1u) << "nothing more to say";
}

TEST_F(AdapterAliasTest, VemoScanListsTheModulesBehindTheAliasAndTheSecondAddress) {
    FL_TOPOLOGY_OR_SKIP(topo);
    const AliasNetwork net(*topo);
    const RunResult all =
        fl::test::RunWithInput({FL_VEMO_CLI_PATH, "scan", "--csv", "--timeout", "800"}, "");
    EXPECT_EQ(all.exit_code, 7) << all.error_text;
    EXPECT_EQ(CsvMacs(all.out), net.found) << all.out;
    EXPECT_NE(all.error_text.find("can't use adapter " + net.c.host_interface() + " (" +
                                  net.c.host_address() + "): UDP port 3250 is in use on " +
                                  net.c.host_address()),
              std::string::npos)
        << all.error_text;
    for (const std::string& other : {net.a.host_interface(), net.b.host_interface()}) {
        EXPECT_EQ(all.error_text.find(other), std::string::npos) << all.error_text;
    }

    const RunResult alias = fl::test::RunWithInput(
        {FL_VEMO_CLI_PATH, "scan", "--csv", "--timeout", "800", "--adapter", net.alias}, "");
    EXPECT_EQ(alias.exit_code, 0) << alias.error_text;
    EXPECT_EQ(CsvMacs(alias.out), SimulatedMacs(1, 2)) << alias.out;
    EXPECT_EQ(alias.error_text, "");
}

}  // namespace
