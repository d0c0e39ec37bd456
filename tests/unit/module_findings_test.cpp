/*
 * Checks what fl::ModuleFindings and fl::FindingsOfAll report about scan answers: which kinds come
 * out, in what order, and which words their English texts hold. A table of cases judges one module
 * at a time against a set of adapters, with Module() turning each short spec into a ScanResponse.
 * Duplicate addresses are tested by two routes, the whole list at once and the row-by-row groups
 * of fl::ModuleTable, which have to agree. The mask arithmetic is pinned separately.
 */
#include "core/module_findings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/module_table.h"
#include "scan_response_builder.h"

namespace {

using fl::AdapterSubnet;
using fl::Finding;
using fl::FindingContext;
using fl::FindingKind;
using fl::test::Ipv4;

// A module as the library hands it out, with only the fields a case sets.
struct ModuleSpec {
    // The defaults give a module whose only finding next to kEth0 is Reachable, so a case names
    // just the fields it is about. Designated initializers must follow the declaration order, so
    // reordering these fields breaks the cases.
    std::uint8_t macLast = 1;
    bool hasIp = true;
    std::uint32_t ip = Ipv4(192, 168, 0, 10);
    bool hasMask = true;
    std::uint32_t mask = Ipv4(255, 255, 255, 0);
    bool hasGateway = true;
    std::uint32_t gateway = Ipv4(192, 168, 0, 1);
    int dhcp = 0;  // -1: not reported
};

ScanResponse Module(const ModuleSpec& spec) {
    fl::test::ScanResponseBuilder answer;
    answer.Mac(fl::test::ModuleMac(spec.macLast));
    if (spec.hasIp) answer.Ip(spec.ip);
    if (spec.hasMask) answer.Sn(spec.mask);
    if (spec.hasGateway) answer.Gw(spec.gateway);
    // The sign is tested before the cast, because -1 as a byte would become a reported 255.
    if (spec.dhcp >= 0) answer.Dhcp(static_cast<std::uint8_t>(spec.dhcp));
    return answer.Build();
}

const AdapterSubnet kEth0{"eth0", Ipv4(192, 168, 0, 2), Ipv4(255, 255, 255, 0)};
const AdapterSubnet kEth1{"eth1", Ipv4(10, 0, 0, 5), Ipv4(255, 255, 0, 0)};

// Keeps order and repeats, so comparing the result also checks the order and number of findings.
std::vector<FindingKind> Kinds(const std::vector<Finding>& findings) {
    std::vector<FindingKind> kinds;
    for (const Finding& f : findings) kinds.push_back(f.kind);
    return kinds;
}

struct Case {
    const char* name;
    std::vector<AdapterSubnet> adapters;
    ModuleSpec module;
    bool dhcpServerOn;
    // The complete list in its exact order; where there are two, reachability comes first.
    std::vector<FindingKind> kinds;
    // Texts that the finding of the same position must contain.
    std::vector<std::vector<std::string>> mentions;
};

TEST(ModuleFindings, EveryCaseGivesItsFindingsWithTheirReasons) {
    const std::vector<Case> cases = {
        {"in the first adapter's subnet",
         {kEth0, kEth1},
         {},
         false,
         {FindingKind::Reachable},
         {{"eth0", "192.168.0.0/24"}}},
        {"in the second adapter's subnet",
         {kEth0, kEth1},
         {.ip = Ipv4(10, 0, 200, 7), .mask = Ipv4(255, 255, 0, 0), .gateway = Ipv4(10, 0, 0, 1)},
         false,
         {FindingKind::Reachable},
         {{"eth1", "10.0.0.0/16"}}},
        {"inside two adapters' subnets names both",
         {kEth0, {"eth2", Ipv4(192, 168, 0, 99), Ipv4(255, 255, 0, 0)}},
         {},
         false,
         {FindingKind::Reachable},
         {{"eth0", "eth2"}}},
        {"reachability follows the adapter's mask, not the module's",
         {kEth0},
         {.ip = Ipv4(192, 168, 1, 10),
          .mask = Ipv4(255, 255, 0, 0),
          .gateway = Ipv4(192, 168, 0, 1)},
         false,
         {FindingKind::NotReachable},
         {{"192.168.0.0/16", "192.168.0.0/24 (eth0)", "give this computer an address in",
           "configure the module"}}},
        {"in a foreign subnet",
         {kEth0, kEth1},
         {.ip = Ipv4(172, 16, 4, 20),
          .mask = Ipv4(255, 255, 255, 0),
          .gateway = Ipv4(172, 16, 4, 1)},
         false,
         {FindingKind::NotReachable},
         {{"not reachable from this computer", "172.16.4.0/24", "192.168.0.0/24 (eth0)",
           "10.0.0.0/16 (eth1)"}}},
        {"no adapter at all", {}, {}, false, {FindingKind::NotReachable}, {{"no IPv4 adapter"}}},
        {"DHCP on without an address, server off",
         {kEth0},
         {.hasIp = false, .dhcp = 1},
         false,
         {FindingKind::WaitingForAddress},
         {{"waiting", "internal DHCP server"}}},
        {"DHCP on with 0.0.0.0, server off",
         {kEth0},
         {.ip = 0, .dhcp = 1},
         false,
         {FindingKind::WaitingForAddress},
         {{"waiting", "internal DHCP server"}}},
        {"DHCP on without an address, server on",
         {kEth0},
         {.hasIp = false, .dhcp = 1},
         true,
         {FindingKind::WaitingForAddress},
         {{"waiting"}}},
        {"no address and DHCP off",
         {kEth0},
         {.hasIp = false},
         false,
         {FindingKind::NoAddress},
         {{"no IP address"}}},
        {"no address and no DHCP state",
         {kEth0},
         {.hasIp = false, .dhcp = -1},
         false,
         {FindingKind::NoAddress},
         {{}}},
        {"DHCP on with an address is fine",
         {kEth0},
         {.dhcp = 1},
         false,
         {FindingKind::Reachable},
         {{}}},
        {"gateway outside the module's subnet",
         {kEth0},
         {.gateway = Ipv4(192, 168, 1, 1)},
         false,
         {FindingKind::Reachable, FindingKind::GatewayOutsideSubnet},
         {{}, {"192.168.1.1", "192.168.0.0/24"}}},
        {"no gateway is fine", {kEth0}, {.gateway = 0}, false, {FindingKind::Reachable}, {{}}},
        {"unreported gateway is not judged",
         {kEth0},
         {.hasGateway = false, .gateway = 1},
         false,
         {FindingKind::Reachable},
         {{}}},
        {"network address of its subnet",
         {kEth0},
         {.ip = Ipv4(192, 168, 0, 0)},
         false,
         {FindingKind::Reachable, FindingKind::NetworkAddress},
         {{}, {"192.168.0.0", "network address"}}},
        {"broadcast address of its subnet",
         {kEth0},
         {.ip = Ipv4(192, 168, 0, 255)},
         false,
         {FindingKind::Reachable, FindingKind::BroadcastAddress},
         {{}, {"broadcast address", "192.168.0.0/24"}}},
        {"the last address of a /23 that is no broadcast",
         {{"eth0", Ipv4(192, 168, 0, 2), Ipv4(255, 255, 254, 0)}},
         {.ip = Ipv4(192, 168, 0, 255), .mask = Ipv4(255, 255, 254, 0)},
         false,
         {FindingKind::Reachable},
         {{}}},
        {"a /31 has no network or broadcast address",
         {kEth0},
         {.ip = Ipv4(192, 168, 0, 10), .mask = Ipv4(255, 255, 255, 254), .gateway = 0},
         false,
         {FindingKind::Reachable},
         {{}}},
        {"mask with a hole",
         {kEth0},
         {.mask = Ipv4(255, 0, 255, 0)},
         false,
         {FindingKind::Reachable, FindingKind::InvalidMask},
         {{}, {"255.0.255.0"}}},
        {"mask 0.0.0.0",
         {kEth0},
         {.mask = 0},
         false,
         {FindingKind::Reachable, FindingKind::InvalidMask},
         {{}, {"0.0.0.0"}}},
        {"unreported mask judges neither addresses nor gateway",
         {kEth0},
         {.ip = Ipv4(192, 168, 0, 255), .hasMask = false, .gateway = Ipv4(10, 1, 1, 1)},
         false,
         {FindingKind::Reachable},
         {{}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FindingContext context{c.adapters, c.dhcpServerOn};
        const std::vector<Finding> findings = fl::ModuleFindings(Module(c.module), {}, context);
        // A mismatch ends the whole test here, which also guarantees that findings[0] exists
        // below. The empty second argument means no other module shares the address.
        ASSERT_EQ(Kinds(findings), c.kinds);
        for (std::size_t i = 0; i < c.mentions.size() && i < findings.size(); ++i) {
            for (const std::string& text : c.mentions[i]) {
                EXPECT_NE(findings[i].text.English().find(text), std::string::npos)
                    << "'" << findings[i].text.English() << "' lacks '" << text << "'";
            }
        }
        // With the server already on, the text must not mention it. This needs its own check
        // because mentions can only demand words, not forbid them.
        if (std::string(c.name) == "DHCP on without an address, server on") {
            EXPECT_EQ(findings[0].text.English().find("DHCP server"), std::string::npos)
                << findings[0].text.English();
        }
        // A lone Reachable is the one result that is no problem: Reachable with InvalidMask counts
        // as one, and so does NotReachable alone.
        EXPECT_EQ(fl::AnyProblem(findings),
                  c.kinds.size() != 1 || c.kinds[0] != FindingKind::Reachable);
    }
}

TEST(ModuleFindings, DuplicatesMarkEveryModuleOfTheAddressNamingTheOthers) {
    const std::vector<ScanResponse> modules = {
        Module({.macLast = 0x0A}),
        Module({.macLast = 0x0B, .ip = Ipv4(192, 168, 0, 11)}),
        Module({.macLast = 0x0C}),
        Module({.macLast = 0x0D}),
        // No address twice is no duplicate.
        Module({.macLast = 0x0E, .hasIp = false, .dhcp = 1}),
        Module({.macLast = 0x0F, .hasIp = false, .dhcp = 1}),
    };
    const FindingContext context{{kEth0}, false};
    const auto all = fl::FindingsOfAll(modules, context);
    ASSERT_EQ(all.size(), modules.size());
    // Gives an empty string when there is no duplicate finding, so a comparison with "" below
    // means that the module was not marked.
    const auto duplicateText = [](const std::vector<Finding>& findings) -> std::string {
        for (const Finding& f : findings) {
            if (f.kind == FindingKind::DuplicateAddress) return f.text.English();
        }
        return {};
    };
    const std::string a = duplicateText(all[0]);
    EXPECT_NE(a.find("02-1A-2B-3C-4D-0C"), std::string::npos) << a;
    EXPECT_NE(a.find("02-1A-2B-3C-4D-0D"), std::string::npos) << a;
    // A module's text names the others in its group, not itself.
    EXPECT_EQ(a.find("02-1A-2B-3C-4D-0A"), std::string::npos) << a;
    EXPECT_NE(duplicateText(all[2]).find("02-1A-2B-3C-4D-0A"), std::string::npos);
    EXPECT_NE(duplicateText(all[3]).find("02-1A-2B-3C-4D-0C"), std::string::npos);
    EXPECT_EQ(duplicateText(all[1]), "");
    EXPECT_EQ(duplicateText(all[4]), "");
    EXPECT_EQ(duplicateText(all[5]), "");
    EXPECT_FALSE(fl::AnyProblem(all[1]));
}

TEST(ModuleFindings, TheTableFindsTheSameDuplicatesAsTheWholeList) {
    fl::ModuleTable table([](std::string_view x, std::string_view y) { return x.compare(y); });
    std::vector<ScanResponse> modules = {
        Module({.macLast = 1, .ip = Ipv4(10, 0, 0, 9)}), Module({.macLast = 2}),
        Module({.macLast = 3, .ip = Ipv4(10, 0, 0, 9)}), Module({.macLast = 4, .hasIp = false}),
        Module({.macLast = 5, .ip = Ipv4(10, 0, 0, 9)})};
    for (const ScanResponse& m : modules) ASSERT_TRUE(table.AddModuleAnswer(m));
    const FindingContext context{{kEth0}, false};
    const auto all = fl::FindingsOfAll(table.Records(), context);
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
        const ScanResponse& record = table.RecordAt(row);
        // Rows follow the sort while the list results follow the order of arrival, so the MAC
        // links the two. The search has no bound and relies on each row having its record.
        std::size_t index = 0;
        while (!fl::SameMac(table.Records()[index].mac, record.mac)) ++index;
        EXPECT_EQ(fl::ModuleFindings(record, table.SameAddressAs(row), context), all[index])
            << "row " << row;
    }
    // Clearing must also drop the address groups, or module 1, listed again alone, would still be
    // counted with 3 and 5.
    table.ClearModuleTable();
    ASSERT_TRUE(table.AddModuleAnswer(Module({.macLast = 1, .ip = Ipv4(10, 0, 0, 9)})));
    EXPECT_TRUE(table.SameAddressAs(0).empty());
}

// Any host can answer for thousands of MACs with one address: each text names
// a few of the others and counts the rest, in the table and in the whole list.
TEST(ModuleFindings, ManyModulesOnOneAddressNameAFewAndCountTheRest) {
    constexpr std::size_t kModules = 3000;
    fl::ModuleTable table([](std::string_view x, std::string_view y) { return x.compare(y); });
    for (std::size_t i = 0; i < kModules; ++i) {
        ScanResponse m = Module({.ip = Ipv4(10, 0, 0, 9)});
        // A MAC is listed once, so 3000 modules need two varying bytes: number 2999 is 0x0BB7 and
        // ends in 0B-B7.
        m.mac.bytes[4] = static_cast<std::uint8_t>(i >> 8);
        m.mac.bytes[5] = static_cast<std::uint8_t>(i);
        ASSERT_TRUE(table.AddModuleAnswer(m));
    }
    const FindingContext context{{kEth0}, false};
    const auto all = fl::FindingsOfAll(table.Records(), context);
    for (const std::size_t row : {std::size_t{0}, kModules / 2, kModules - 1}) {
        const fl::SameAddress others = table.SameAddressAs(row);
        // The count covers the whole group without the module itself, here 2999, while the named
        // list stops at its limit.
        EXPECT_EQ(others.count, kModules - 1);
        EXPECT_EQ(others.named.size(), fl::kNamedSameAddress);
        std::string text;
        for (const Finding& f : fl::ModuleFindings(table.RecordAt(row), others, context)) {
            if (f.kind == FindingKind::DuplicateAddress) text = f.text.English();
        }
        const std::string more =
            " and " + std::to_string(kModules - 1 - fl::kNamedSameAddress) + " more";
        // If the text ends with the tail, the distance from its last occurrence to the end is the
        // tail's length; anything after it makes the distance larger. An empty text fails too, as
        // 0 minus npos wraps to 1.
        EXPECT_EQ(text.size() - text.rfind(more), more.size()) << text;
        EXPECT_LT(text.size(), 200u) << text;
    }
    std::size_t longest = 0;
    for (const auto& findings : all) {
        for (const Finding& f : findings) {
            if (f.kind == FindingKind::DuplicateAddress)
                longest = std::max(longest, f.text.English().size());
        }
    }
    EXPECT_LT(longest, 200u);
}

TEST(ModuleFindings, PrefixLengthTakesOnlyARunOfOnes) {
    const struct {
        std::uint32_t mask;
        int prefix;
    } cases[] = {{0xFFFFFFFFu, 32}, {0xFFFFFF00u, 24}, {0x80000000u, 1}, {0, 0},
                 {0xFF00FF00u, -1}, {0x7FFFFFFFu, -1}, {0xFFFFFF01u, -1}};
    for (const auto& c : cases) EXPECT_EQ(fl::PrefixLength(c.mask), c.prefix) << c.mask;
    EXPECT_EQ(fl::FormatSubnet(Ipv4(10, 1, 2, 3), Ipv4(255, 255, 0, 0)), "10.1.0.0/16");
    EXPECT_EQ(fl::FormatSubnet(Ipv4(10, 1, 2, 3), Ipv4(255, 0, 255, 0)), "10.0.2.0/255.0.255.0");
}

}  // namespace
