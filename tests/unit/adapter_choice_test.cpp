#include "settings/adapter_choice.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "settings/adapter_list.h"

namespace {

using Calls = std::vector<std::pair<std::uint32_t, std::string>>;
Calls recorded;

int32_t RecordSetNetworkDevice(uint32_t slot, const char* address) {
    recorded.emplace_back(slot, address == nullptr ? "(null)" : address);
    return 1;
}

fl::AdapterSettings ThreeAdapters() {
    fl::AdapterSettings settings;
    settings.adapters[0] = {"eth0", "10.0.0.5"};
    settings.adapters[1] = {"eth1", "192.168.0.10"};
    settings.adapters[2] = {"wlan0", "172.16.1.1"};
    settings.adapterCount = 3;
    return settings;
}

Calls Apply(const fl::AdapterSettings& settings) {
    recorded.clear();
    fl::ApplyAdapterChoice(settings, RecordSetNetworkDevice);
    return recorded;
}

TEST(AdapterChoice, EveryAdapterGetsItsOwnSlotInOrder) {
    fl::AdapterSettings settings = ThreeAdapters();
    settings.adapterIndex = 2;  // kept, but not used while no adapter is chosen
    EXPECT_EQ(Apply(settings), (Calls{{0, "10.0.0.5"}, {1, "192.168.0.10"}, {2, "172.16.1.1"}}));
}

TEST(AdapterChoice, NoAdapterListedMeansNoCall) {
    EXPECT_EQ(Apply(fl::AdapterSettings{}), Calls{});
}

TEST(AdapterChoice, AChosenAdapterOpensSlotZeroOnly) {
    fl::AdapterSettings settings = ThreeAdapters();
    settings.useSpecificAdapter = true;
    settings.adapterIndex = 1;
    EXPECT_EQ(Apply(settings), (Calls{{0, "192.168.0.10"}}));
}

TEST(AdapterChoice, AChoiceOutsideTheListOpensSlotZeroWithAnEmptyAddress) {
    fl::AdapterSettings settings;
    settings.useSpecificAdapter = true;
    EXPECT_EQ(Apply(settings), (Calls{{0, ""}}));
    settings = ThreeAdapters();
    settings.useSpecificAdapter = true;
    for (std::int32_t index : {-1, 64, 1000}) {
        settings.adapterIndex = index;
        EXPECT_EQ(Apply(settings), (Calls{{0, ""}})) << index;
    }
}

// A hand-made interface list as the system gives it: one entry per address.
class InterfaceList {
  public:
    void Add(const char* name, int family, const char* address, unsigned flags = IFF_UP,
             const char* mask = nullptr) {
        entries_.emplace_back();
        Entry& e = entries_.back();
        e.name = name;
        e.node.ifa_name = e.name.data();
        e.node.ifa_flags = flags;
        if (family == AF_INET) {
            e.address.sin_family = AF_INET;
            inet_pton(AF_INET, address, &e.address.sin_addr);
            e.node.ifa_addr = reinterpret_cast<sockaddr*>(&e.address);
            if (mask != nullptr) {
                e.mask.sin_family = AF_INET;
                inet_pton(AF_INET, mask, &e.mask.sin_addr);
                e.node.ifa_netmask = reinterpret_cast<sockaddr*>(&e.mask);
            }
        } else if (family != AF_UNSPEC) {
            e.other.sa_family = static_cast<sa_family_t>(family);
            e.node.ifa_addr = &e.other;
        }
        if (entries_.size() > 1) entries_[entries_.size() - 2].node.ifa_next = &e.node;
    }
    const ifaddrs* First() const { return entries_.empty() ? nullptr : &entries_.front().node; }

  private:
    struct Entry {
        std::string name;
        ifaddrs node{};
        sockaddr_in address{};
        sockaddr_in mask{};
        sockaddr other{};
    };
    std::deque<Entry> entries_;  // stable addresses while growing
};

TEST(AdapterList, ListsNonLoopbackInterfacesWithTheirFirstIpv4Address) {
    InterfaceList list;
    list.Add("lo", AF_PACKET, nullptr, IFF_UP | IFF_LOOPBACK);
    list.Add("eth0", AF_PACKET, nullptr);
    list.Add("lo", AF_INET, "127.0.0.1", IFF_UP | IFF_LOOPBACK);
    list.Add("eth1", AF_INET, "192.168.0.10");
    list.Add("eth0", AF_INET, "10.0.0.5", 0);   // down interfaces are listed too
    list.Add("eth1", AF_INET, "192.168.0.11");  // a second address of eth1
    list.Add("wlan0", AF_INET6, nullptr);       // no IPv4 address: not listed
    list.Add("tun0", AF_UNSPEC, nullptr);       // no address at all
    const auto adapters = fl::CollectAdapters(list.First());
    ASSERT_TRUE(adapters);
    ASSERT_EQ(adapters->size(), 2u);
    EXPECT_EQ((*adapters)[0].description, "eth1");
    EXPECT_EQ((*adapters)[0].address, "192.168.0.10");
    EXPECT_EQ((*adapters)[1].description, "eth0");
    EXPECT_EQ((*adapters)[1].address, "10.0.0.5");
    EXPECT_EQ(fl::CollectAdapters(nullptr)->size(), 0u);
}

TEST(AdapterList, SubnetsAreEveryNonLoopbackIpv4AddressWithItsMask) {
    InterfaceList list;
    list.Add("lo", AF_INET, "127.0.0.1", IFF_UP | IFF_LOOPBACK, "255.0.0.0");
    list.Add("eth1", AF_INET, "192.168.0.10", IFF_UP, "255.255.255.0");
    list.Add("eth0", AF_INET6, nullptr);
    list.Add("eth1", AF_INET, "10.1.2.3", IFF_UP, "255.255.0.0");  // a second address
    list.Add("ppp0", AF_INET, "100.64.0.1");                       // no mask given
    const std::vector<fl::AdapterSubnet> subnets = fl::CollectAdapterSubnets(list.First());
    ASSERT_EQ(subnets.size(), 3u);
    EXPECT_EQ(subnets[0].name, "eth1");
    EXPECT_EQ(subnets[0].address, 0xC0A8000Au);
    EXPECT_EQ(subnets[0].mask, 0xFFFFFF00u);
    EXPECT_EQ(subnets[1].name, "eth1");
    EXPECT_EQ(subnets[1].address, 0x0A010203u);
    EXPECT_EQ(subnets[1].mask, 0xFFFF0000u);
    EXPECT_EQ(subnets[2].name, "ppp0");
    EXPECT_EQ(subnets[2].mask, 0xFFFFFFFFu);
}

TEST(AdapterList, MoreThanSixtyFourAdaptersFail) {
    InterfaceList list;
    std::vector<std::string> names;
    for (int i = 0; i < 65; ++i) names.push_back("veth" + std::to_string(i));
    for (int i = 0; i < 64; ++i) {
        list.Add(names[static_cast<std::size_t>(i)].c_str(), AF_INET,
                 ("10.0." + std::to_string(i) + ".1").c_str());
    }
    const auto full = fl::CollectAdapters(list.First());
    ASSERT_TRUE(full);
    EXPECT_EQ(full->size(), 64u);

    list.Add(names[64].c_str(), AF_INET, "10.1.0.1");
    EXPECT_FALSE(fl::CollectAdapters(list.First()));
}

TEST(AdapterList, StoringReplacesEveryEntry) {
    fl::AdapterSettings settings = ThreeAdapters();
    fl::StoreAdapterList({{"br0", "10.9.9.9"}}, settings);
    EXPECT_EQ(settings.adapterCount, 1u);
    EXPECT_EQ(settings.adapters[0].address, "10.9.9.9");
    EXPECT_EQ(settings.adapters[1].address, "");
    EXPECT_EQ(settings.adapters[2].description, "");
}

}  // namespace
