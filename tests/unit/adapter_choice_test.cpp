#include "settings/adapter_choice.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/strings.h"
#include "settings/adapter_list.h"
#include "settings/adapter_trouble.h"

namespace {

using Calls = std::vector<std::pair<std::uint32_t, std::string>>;
// Kept at file level, like failing and openCount, because the recorder is a plain function with no
// object to hold state. Apply() sets all three anew, so nothing carries over between runs.
Calls recorded;
// Addresses whose endpoint can't be opened.
std::set<std::string> failing;

// Keeps the library's slot rule: a slot beyond the open ones fails.
std::uint32_t openCount = 0;
// Reopening a slot first closes it and those above it, so a failure leaves only the slots below it
// open. From openCount 1, a failing address on slot 0 brings the count to 0, and a following call
// for slot 1 would be refused since 1 > 0.
int32_t RecordSetNetworkDevice(uint32_t slot, const char* address) {
    // Recorded before any check, so refused calls show up in the comparison too; a null address
    // stays distinct from an empty one.
    recorded.emplace_back(slot, address == nullptr ? "(null)" : address);
    if (slot > openCount) return 0;
    openCount = slot;
    if (address == nullptr || *address == '\0' || failing.count(address) != 0) return 0;
    openCount = slot + 1;
    return 1;
}

// The messages in English, as vemo would print them, and joined a line each
// as the window's notice shows them.
std::vector<std::string> English(const std::vector<fl::Message>& messages) {
    std::vector<std::string> english;
    for (const fl::Message& message : messages) english.push_back(message.English());
    return english;
}
std::string EnglishLines(const std::vector<fl::Message>& messages) {
    std::string lines;
    for (const std::string& line : English(messages)) {
        if (!lines.empty()) lines += '\n';
        lines += line;
    }
    return lines;
}

fl::AdapterSettings ThreeAdapters() {
    fl::AdapterSettings settings;
    settings.adapters[0] = {"eth0", "10.0.0.5"};
    settings.adapters[1] = {"eth1", "192.168.0.10"};
    settings.adapters[2] = {"wlan0", "172.16.1.1"};
    settings.adapterCount = 3;
    return settings;
}

// Runs one choice from the state right after loading and returns the calls in order. Addresses in
// failingAddresses are refused by the recorder; with none given, only the slot rule and an empty
// address can fail.
Calls Apply(const fl::AdapterSettings& settings, fl::AdapterChoiceOutcome* outcome = nullptr,
            std::set<std::string> failingAddresses = {}) {
    recorded.clear();
    failing = std::move(failingAddresses);
    openCount = 1;  // the library's endpoint on any address, opened at load
    const fl::AdapterChoiceOutcome result =
        fl::ApplyAdapterChoice(settings, RecordSetNetworkDevice);
    if (outcome != nullptr) *outcome = result;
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

// The slot is not the adapter's index: adapter 1 is opened on slot 0, the only one in use.
TEST(AdapterChoice, AChosenAdapterOpensSlotZeroOnly) {
    fl::AdapterSettings settings = ThreeAdapters();
    settings.useSpecificAdapter = true;
    settings.adapterIndex = 1;
    EXPECT_EQ(Apply(settings), (Calls{{0, "192.168.0.10"}}));
}

TEST(AdapterChoice, AChoiceOutsideTheListOpensSlotZeroWithAnEmptyAddress) {
    fl::AdapterSettings settings;
    settings.useSpecificAdapter = true;
    fl::AdapterChoiceOutcome outcome;
    EXPECT_EQ(Apply(settings, &outcome), (Calls{{0, ""}}));
    EXPECT_TRUE(outcome.chosenAdapterMissing);
    // The recorder refuses the empty address, yet this is reported as a missing choice and not as
    // a failed adapter.
    EXPECT_TRUE(outcome.failed.empty());
    settings = ThreeAdapters();
    settings.useSpecificAdapter = true;
    // Below the list, just past its three entries, just past the 64 entries that CollectAdapters()
    // allows, and far outside.
    for (std::int32_t index : {-1, 3, 64, 1000}) {
        settings.adapterIndex = index;
        EXPECT_EQ(Apply(settings, &outcome), (Calls{{0, ""}})) << index;
        EXPECT_TRUE(outcome.chosenAdapterMissing) << index;
    }
}

TEST(AdapterChoice, AnAdapterThatFailsTakesNoSlotSoTheOnesAfterItAreStillOpened) {
    struct Case {
        const char* name;
        std::set<std::string> failing;
        Calls calls;
        std::vector<std::uint32_t> failed;
    };
    const Case cases[] = {
        {"none fails", {}, {{0, "10.0.0.5"}, {1, "192.168.0.10"}, {2, "172.16.1.1"}}, {}},
        {"the first fails",
         {"10.0.0.5"},
         {{0, "10.0.0.5"}, {0, "192.168.0.10"}, {1, "172.16.1.1"}},
         {0}},
        {"the second fails",
         {"192.168.0.10"},
         {{0, "10.0.0.5"}, {1, "192.168.0.10"}, {1, "172.16.1.1"}},
         {1}},
        {"the first two fail",
         {"10.0.0.5", "192.168.0.10"},
         {{0, "10.0.0.5"}, {0, "192.168.0.10"}, {0, "172.16.1.1"}},
         {0, 1}},
        {"all fail",
         {"10.0.0.5", "192.168.0.10", "172.16.1.1"},
         {{0, "10.0.0.5"}, {0, "192.168.0.10"}, {0, "172.16.1.1"}},
         {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fl::AdapterChoiceOutcome outcome;
        EXPECT_EQ(Apply(ThreeAdapters(), &outcome, c.failing), c.calls);
        EXPECT_EQ(outcome.failed, c.failed);
        EXPECT_FALSE(outcome.chosenAdapterMissing);
        // Also holds when all fail: the first call closes the endpoint the library had from
        // loading, so the count ends at 0 and not at 1.
        EXPECT_EQ(openCount, 3u - c.failed.size());
    }
}

TEST(AdapterChoice, AChosenAdapterThatFailsIsNamed) {
    fl::AdapterSettings settings = ThreeAdapters();
    settings.useSpecificAdapter = true;
    settings.adapterIndex = 2;
    fl::AdapterChoiceOutcome outcome;
    EXPECT_EQ(Apply(settings, &outcome, {"172.16.1.1"}), (Calls{{0, "172.16.1.1"}}));
    // The index in the adapter list, although the endpoint was tried on slot 0.
    EXPECT_EQ(outcome.failed, (std::vector<std::uint32_t>{2}));
    EXPECT_FALSE(outcome.chosenAdapterMissing);
    // The same settings without a failing address must give an outcome with no trace of the
    // earlier failure.
    Apply(settings, &outcome);
    EXPECT_TRUE(outcome.failed.empty());
}

TEST(AdapterTrouble, TheMessageNamesEachFailedAdapterAndWhatStoodInTheWay) {
    const fl::AdapterSettings settings = ThreeAdapters();
    std::vector<std::string> probed;
    const fl::AdapterTroubleProbe probe = [&](const std::string& address) {
        probed.push_back(address);
        if (address == "10.0.0.5") return fl::AdapterTrouble::PortInUse;
        if (address == "172.16.1.1") return fl::AdapterTrouble::AddressGone;
        return fl::AdapterTrouble::Unknown;
    };
    fl::AdapterChoiceOutcome outcome;
    outcome.failed = {0, 1, 2};
    const std::vector<std::string> lines = fl::DescribeFailedAdapters(settings, outcome, probe);
    EXPECT_EQ(probed, (std::vector<std::string>{"10.0.0.5", "192.168.0.10", "172.16.1.1"}));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string("eth0 (10.0.0.5): UDP port 3250 is in use on 10.0.0.5 ") +
                            fl::text::kPortInUseHint.english);
    EXPECT_NE(lines[0].find("another instance of Fendal Ladrin"), std::string::npos);
    EXPECT_EQ(lines[1], std::string("eth1 (192.168.0.10): ") + fl::text::kEndpointFailed.english);
    EXPECT_EQ(lines[2], "wlan0 (172.16.1.1): no adapter has the address 172.16.1.1 any more");

    outcome.failed = {1};
    EXPECT_EQ(EnglishLines(fl::AdapterChoiceMessage(settings, outcome, probe)),
              std::string(fl::text::kAdaptersUnusable.english) +
                  "\neth1 (192.168.0.10): " + fl::text::kEndpointFailed.english);
}

// The window's message names every adapter, and says once who may hold the
// port, after all of them, however many it concerns.
TEST(AdapterTrouble, TheWindowsMessageGivesThePortHintOnceAfterTheAdapters) {
    struct Case {
        const char* name;
        std::vector<std::string> inUse;  // the others: no address any more
        std::vector<std::uint32_t> failed;
        std::string expected;
    };
    const std::string hint = std::string(fl::text::kPortInUseHint.english);
    const std::string lead = std::string(fl::text::kAdaptersUnusable.english) + "\n";
    const Case cases[] = {
        {"two in use",
         {"10.0.0.5", "192.168.0.10"},
         {0, 1},
         lead + "eth0 (10.0.0.5): UDP port 3250 is in use on 10.0.0.5\n" +
             "eth1 (192.168.0.10): UDP port 3250 is in use on 192.168.0.10\n" + hint},
        {"one in use, one gone",
         {"192.168.0.10"},
         {1, 2},
         lead + "eth1 (192.168.0.10): UDP port 3250 is in use on 192.168.0.10\n" +
             "wlan0 (172.16.1.1): no adapter has the address 172.16.1.1 any more\n" + hint},
        {"none in use",
         {},
         {2},
         lead + "wlan0 (172.16.1.1): no adapter has the address 172.16.1.1 any more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fl::AdapterTroubleProbe probe = [&c](const std::string& address) {
            const bool inUse = std::find(c.inUse.begin(), c.inUse.end(), address) != c.inUse.end();
            return inUse ? fl::AdapterTrouble::PortInUse : fl::AdapterTrouble::AddressGone;
        };
        fl::AdapterChoiceOutcome outcome;
        outcome.failed = c.failed;
        const std::string message =
            EnglishLines(fl::AdapterChoiceMessage(ThreeAdapters(), outcome, probe));
        EXPECT_EQ(message, c.expected);
        EXPECT_EQ(message.find(hint), message.rfind(hint)) << "the hint at most once";
        // vemo keeps the hint on each line.
        for (const std::string& line :
             fl::DescribeFailedAdapters(ThreeAdapters(), outcome, probe)) {
            EXPECT_EQ(line.find(fl::text::kPortInUseHint.english) != std::string::npos,
                      line.find("in use") != std::string::npos)
                << line;
        }
    }
}

TEST(AdapterTrouble, TheScannedAdaptersAreTheChosenOrEveryListedOneLessTheFailed) {
    struct Case {
        const char* name;
        bool specific;
        std::int32_t index;
        std::vector<std::uint32_t> failed;
        bool missing;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"every adapter",
         false,
         0,
         {},
         false,
         {"eth0 (10.0.0.5)", "eth1 (192.168.0.10)", "wlan0 (172.16.1.1)"}},
        {"every adapter, one failed",
         false,
         2,
         {1},
         false,
         {"eth0 (10.0.0.5)", "wlan0 (172.16.1.1)"}},
        {"the chosen one", true, 1, {}, false, {"eth1 (192.168.0.10)"}},
        {"the chosen one failed", true, 1, {1}, false, {}},
        {"the chosen one missing", true, 7, {}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fl::AdapterSettings settings = ThreeAdapters();
        settings.useSpecificAdapter = c.specific;
        settings.adapterIndex = c.index;
        fl::AdapterChoiceOutcome outcome;
        outcome.failed = c.failed;
        outcome.chosenAdapterMissing = c.missing;
        EXPECT_EQ(English(fl::ScannedAdapters(settings, outcome)), c.expected);
    }
}

TEST(AdapterTrouble, NothingToSayWhenEveryEndpointOpenedAndNoScanWithoutAnAdapter) {
    int probes = 0;
    const fl::AdapterTroubleProbe probe = [&](const std::string&) {
        ++probes;
        return fl::AdapterTrouble::Unknown;
    };
    EXPECT_TRUE(fl::AdapterChoiceMessage(ThreeAdapters(), {}, probe).empty());
    fl::AdapterChoiceOutcome missing;
    missing.chosenAdapterMissing = true;
    EXPECT_EQ(EnglishLines(fl::AdapterChoiceMessage(fl::AdapterSettings{}, missing, probe)),
              fl::text::kNoAdapterToScan.english);
    EXPECT_EQ(probes, 0);
}

// A hand-made interface list as the system gives it: one entry per address.
class InterfaceList {
  public:
    // Appends one entry to the chain. Only AF_INET uses address and mask; another family just sets
    // the family field, which is why the tests pass null there, and AF_UNSPEC leaves ifa_addr null
    // as for an interface without an address.
    void Add(const char* name, int family, const char* address, unsigned flags = IFF_UP,
             const char* mask = nullptr) {
        // The entry is created in place before it is filled, because its node points into its own
        // name and address fields and would be left pointing elsewhere if it were copied.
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
        // The new entry's own ifa_next stays null and so ends the chain.
        if (entries_.size() > 1) entries_[entries_.size() - 2].node.ifa_next = &e.node;
    }
    // The chain belongs to this object, so the pointer is good only while the list lives.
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
    // Order follows the first IPv4 entry of an interface, not its first mention: eth0 appears
    // earlier with a packet address, but eth1 is the first with an IPv4 one.
    EXPECT_EQ((*adapters)[0].description, "eth1");
    EXPECT_EQ((*adapters)[0].address, "192.168.0.10");
    EXPECT_EQ((*adapters)[1].description, "eth0");
    EXPECT_EQ((*adapters)[1].address, "10.0.0.5");
    // No interfaces at all is a valid, empty result, not a failure.
    EXPECT_EQ(fl::CollectAdapters(nullptr)->size(), 0u);
}

// Unlike the adapter list, this keeps both addresses of eth1, each with its own mask.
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
    // Without a mask the subnet shrinks to the single address, all 32 bits set.
    EXPECT_EQ(subnets[2].mask, 0xFFFFFFFFu);
}

// The dialog's label: the name, the address and its mask's prefix where the
// system gave one; only the address goes into the settings file.
TEST(AdapterList, AdaptersCarryTheirPrefixAndAreLabelledByNameAddressAndPrefix) {
    InterfaceList list;
    list.Add("eth1", AF_INET, "192.168.0.10", IFF_UP, "255.255.255.0");
    list.Add("eth1", AF_INET, "10.1.2.3", IFF_UP, "255.255.0.0");  // the first address counts
    list.Add("ppp0", AF_INET, "100.64.0.1");                       // no mask given
    list.Add("tap0", AF_INET, "10.9.0.1", IFF_UP, "255.255.255.255");
    list.Add("br0", AF_INET, "0.0.0.0", IFF_UP, "0.0.0.0");
    const auto adapters = fl::CollectAdapters(list.First());
    ASSERT_TRUE(adapters);
    std::vector<std::string> labels;
    for (const fl::AdapterEntry& adapter : *adapters) labels.push_back(fl::AdapterLabel(adapter));
    EXPECT_EQ(labels,
              (std::vector<std::string>{"eth1 \u2014 192.168.0.10/24", "ppp0 \u2014 100.64.0.1",
                                        "tap0 \u2014 10.9.0.1/32", "br0 \u2014 0.0.0.0/0"}));
    EXPECT_EQ((*adapters)[1].prefixLength, -1);
}

// Tests both sides of the limit: 64 adapters are returned in full, and one more gives no list at
// all instead of one cut to 64.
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

// One adapter is stored over three, so the two entries left over must be emptied as well as the
// count lowered; otherwise old addresses would remain behind the new list.
TEST(AdapterList, StoringReplacesEveryEntry) {
    fl::AdapterSettings settings = ThreeAdapters();
    fl::StoreAdapterList({{"br0", "10.9.9.9"}}, settings);
    EXPECT_EQ(settings.adapterCount, 1u);
    EXPECT_EQ(settings.adapters[0].address, "10.9.9.9");
    EXPECT_EQ(settings.adapters[1].address, "");
    EXPECT_EQ(settings.adapters[2].description, "");
}

}  // namespace
