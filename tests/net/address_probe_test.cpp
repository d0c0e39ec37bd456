// The probe for a host holding an address, against a segment whose end
// answers, one whose end ignores echo requests, and an address nobody holds:
// by ping where the namespace lets every group open ping sockets, by the
// neighbour table where it lets none.
#include "platform/address_probe.h"

#include <gtest/gtest.h>

#include <string>

#include "scan_response_builder.h"
#include "topology.h"

namespace {

using namespace std::chrono_literals;
using fl::ProbeMethod;
using fl::test::Ipv4;

struct ProbeCase {
    const char* name;
    const char* pingGroups;  // net.ipv4.ping_group_range of the prober's namespace
    ProbeMethod method;
};

class AddressProbe : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(AddressProbe, FindsTheHolderAndNothingWhereNobodyIs) {
    FL_TOPOLOGY_OR_SKIP(topo);
    // Host end 10.1.0.1, segment end 10.1.0.2: the segment's kernel answers echo and ARP.
    topo->AddSegment("a", "10.1.0");
    fl::test::WriteSysctl("net/ipv4/ping_group_range", GetParam().pingGroups);

    const fl::ProbeReport held = fl::ProbeAddress(Ipv4(10, 1, 0, 2), 1000ms);
    EXPECT_TRUE(held.answered);
    EXPECT_EQ(held.method, GetParam().method);

    const fl::ProbeReport free = fl::ProbeAddress(Ipv4(10, 1, 0, 77), 300ms);
    EXPECT_FALSE(free.answered);
    EXPECT_EQ(free.method, GetParam().method);

    // No route at all: nothing answers, and the probe does not wait for it.
    const fl::ProbeReport unrouted = fl::ProbeAddress(Ipv4(172, 31, 9, 9), 300ms);
    EXPECT_FALSE(unrouted.answered);
}

// A host that ignores echo requests is not found by ping, though it holds the
// address; the neighbour table finds it, since it still answers address resolution.
TEST(AddressProbeOfAQuietHost, PingMissesItTheNeighbourTableDoesNot) {
    FL_TOPOLOGY_OR_SKIP(topo);
    fl::test::Segment& quiet = topo->AddSegment("q", "10.4.0");
    quiet.RunInside([] { fl::test::WriteSysctl("net/ipv4/icmp_echo_ignore_all", "1"); });
    fl::test::WriteSysctl("net/ipv4/ping_group_range", "0 2147483647");

    const fl::ProbeReport byPing = fl::ProbeAddress(Ipv4(10, 4, 0, 2), 300ms);
    EXPECT_FALSE(byPing.answered);
    EXPECT_EQ(byPing.method, ProbeMethod::Ping);

    const fl::ProbeReport byTable = fl::ProbeAddressByNeighbourTable(Ipv4(10, 4, 0, 2), 1000ms);
    EXPECT_TRUE(byTable.answered);
    EXPECT_EQ(byTable.method, ProbeMethod::NeighbourTable);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AddressProbe,
    ::testing::Values(ProbeCase{"Ping", "0 2147483647", ProbeMethod::Ping},
                      ProbeCase{"NeighbourTable", "1 0", ProbeMethod::NeighbourTable}),
    [](const ::testing::TestParamInfo<ProbeCase>& param) { return std::string(param.param.name); });

}  // namespace
