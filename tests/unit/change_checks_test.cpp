// The checks before a configure request is sent, as a table of cases: which
// warnings a change gets from the listed modules, the network probe, the
// address plan and the seed a MAC answered with before.
#include "core/change_checks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/address_plan_check.h"
#include "core/module_table.h"
#include "joined_warnings.h"
#include "scan_response_builder.h"

namespace {

using fl::ChangeWarningKind;
using fl::ProbeMethod;
using fl::ProbeReport;
using fl::test::Ipv4;
using fl::test::JoinWarnings;
using Kinds = std::vector<ChangeWarningKind>;

// The module being changed: 02-1A-2B-3C-4D-01 at 10.1.0.20/24, gateway 10.1.0.1.
ScanResponse Target(bool seed) {
    // Only the seed varies between the tests. With one the password travels as a proof, without
    // one in plain text, which decides whether a password warning can arise.
    fl::test::ScanResponseBuilder builder;
    builder.Mac(fl::test::ModuleMac(1))
        .Ip(Ipv4(10, 1, 0, 20))
        .Sn(Ipv4(255, 255, 255, 0))
        .Gw(Ipv4(10, 1, 0, 1))
        .Dhcp(0)
        .Pswd(1);
    if (seed) builder.Seed("Ab12cd");
    return builder.Build();
}

// The defaults describe a change that alters nothing on the target, so a case names only what
// differs. Designated initializers must follow the order of these fields, so a field moved here
// means reordering the cases too.
struct ChangeCase {
    const char* name;
    std::uint32_t ip = Ipv4(10, 1, 0, 20);
    std::uint32_t mask = Ipv4(255, 255, 255, 0);
    std::uint32_t gateway = Ipv4(10, 1, 0, 1);
    bool targetHasSeed = false;
    bool provedBefore = false;
    const char* password = "";
    bool changePassword = false;
    std::uint32_t answeringAddress = 0;  // what the probe finds; 0: nothing
    const char* probeFailure = "";       // why the probe could not run; empty: it ran
    // Compared as a whole list, so the order of the warnings counts as well as their kinds.
    Kinds expected;
    const char* expectedText = nullptr;  // a piece of the joined warnings
};

class ChangeChecks : public ::testing::TestWithParam<ChangeCase> {};

// Runs one case through CheckChange with a stand-alone context: a list of three modules, a probe
// that answers from the case, and a memory of seeds that knows the target at most.
TEST_P(ChangeChecks, GiveTheWarningsOfTheCase) {
    const ChangeCase& c = GetParam();
    const ScanResponse target = Target(c.targetHasSeed);
    // The dialog starts with what the module reported, as for a user who opens it, and the case
    // then overwrites its fields.
    fl::ConfigureDialogValues values = fl::MakeDialogValues(target);
    values.ipAddress = c.ip;
    values.subnetMask = c.mask;
    values.gateway = c.gateway;
    // The password of a case has to fit passwordText together with its terminating zero.
    std::strcpy(values.passwordText, c.password);
    values.changePassword = c.changePassword ? 1 : 0;

    fl::ChangeContext context;
    context.listed = {target, fl::test::ModuleAnswer(2, Ipv4(10, 1, 0, 21)),
                      fl::test::ModuleAnswer(3, Ipv4(10, 1, 0, 22))};
    std::vector<std::uint32_t> probed;
    // Records each address asked for, so that the end of the test can tell not only the result but
    // also whether a probe was made at all.
    context.probe = [&](std::uint32_t address) {
        probed.push_back(address);
        return ProbeReport{address == c.answeringAddress, ProbeMethod::Ping, c.probeFailure};
    };
    // Says yes for the target's MAC only, so a lookup with another module's MAC would lose the
    // expected password warning.
    context.provedWithSeed = [&](const MacAddress& mac) {
        return c.provedBefore && fl::SameMac(mac, target.mac);
    };

    const std::vector<fl::ChangeWarning> warnings = fl::CheckChange(target, values, context);
    Kinds kinds;
    for (const fl::ChangeWarning& warning : warnings) kinds.push_back(warning.kind);
    EXPECT_EQ(kinds, c.expected) << JoinWarnings(warnings);
    if (c.expectedText != nullptr) {
        EXPECT_NE(JoinWarnings(warnings).find(c.expectedText), std::string::npos)
            << JoinWarnings(warnings);
    }
    // The module answers at its own address, so only a new one is probed.
    if (c.ip == target.ip || c.ip == 0) {
        // An address of 0 sets none, so there is nothing to probe in that case either.
        EXPECT_TRUE(probed.empty());
    } else {
        // Exactly one probe, of the new address; a second probe of the same address would fail
        // this too.
        EXPECT_EQ(probed, std::vector<std::uint32_t>{c.ip});
    }
}

const ChangeCase kCases[] = {
    {.name = "UnchangedAddressFits", .expected = {}},
    {.name = "NewFreeAddressFits", .ip = Ipv4(10, 1, 0, 99), .expected = {}},
    {.name = "AddressOfAnotherListedModule",
     .ip = Ipv4(10, 1, 0, 22),
     .expected = {ChangeWarningKind::HeldByListedModule},
     .expectedText = "10.1.0.22 is already held by the listed module 02-1A-2B-3C-4D-03"},
    {.name = "AddressThatAnswersOnTheNetwork",
     .ip = Ipv4(10, 1, 0, 50),
     .answeringAddress = Ipv4(10, 1, 0, 50),
     .expected = {ChangeWarningKind::AnswersOnNetwork},
     .expectedText = "10.1.0.50 answers on the network (found by ping)"},
    // Nobody answering a probe that never ran proves nothing.
    {.name = "AddressThatCouldNotBeProbed",
     .ip = Ipv4(10, 1, 0, 50),
     .probeFailure = "no socket for the ping: Too many open files",
     .expected = {ChangeWarningKind::NotChecked},
     .expectedText = "IP address 10.1.0.50 could not be checked: no socket for the ping: Too many "
                     "open files"},
    {.name = "ListedAndAnswering",
     .ip = Ipv4(10, 1, 0, 21),
     .answeringAddress = Ipv4(10, 1, 0, 21),
     .expected = {ChangeWarningKind::HeldByListedModule, ChangeWarningKind::AnswersOnNetwork}},
    {.name = "GatewayOutsideTheSubnet",
     .gateway = Ipv4(10, 2, 0, 1),
     .expected = {ChangeWarningKind::AddressPlan},
     .expectedText = "gateway 10.2.0.1 is outside the module's subnet 10.1.0.0/24"},
    {.name = "NoGatewayFits", .gateway = 0, .expected = {}},
    {.name = "NetworkAddress",
     .ip = Ipv4(10, 1, 0, 0),
     .expected = {ChangeWarningKind::AddressPlan},
     .expectedText = "is the network address of 10.1.0.0/24"},
    {.name = "BroadcastAddressOfASmallerSubnet",
     .ip = Ipv4(10, 1, 0, 127),
     .mask = Ipv4(255, 255, 255, 128),
     .expected = {ChangeWarningKind::AddressPlan},
     .expectedText = "is the broadcast address of 10.1.0.0/25"},
    {.name = "MaskWithAHole",
     .mask = Ipv4(255, 0, 255, 0),
     .expected = {ChangeWarningKind::AddressPlan},
     .expectedText = "255.0.255.0 is not contiguous"},
    {.name = "EmptyMask",
     .mask = 0,
     .expected = {ChangeWarningKind::AddressPlan},
     .expectedText = "0.0.0.0 leaves no subnet"},
    // 255.255.255.255 is left out of the request: the module keeps its /24.
    {.name = "MaskLeftOutKeepsTheReportedOne", .mask = 0xFFFFFFFFu, .expected = {}},
    {.name = "GatewayLeftOutKeepsTheReportedOne",
     .ip = Ipv4(10, 1, 1, 20),
     .gateway = 0xFFFFFFFFu,
     .expected = {ChangeWarningKind::AddressPlan},
     .expectedText = "gateway 10.1.0.1 is outside"},
    {.name = "EmptyAddressIsNotChecked", .ip = 0, .gateway = Ipv4(10, 9, 0, 1), .expected = {}},
    {.name = "PlainPasswordToAMacThatProvedWithASeed",
     .provedBefore = true,
     .password = "secret",
     .expected = {ChangeWarningKind::PlainPassword},
     .expectedText = "02-1A-2B-3C-4D-01 answered with a seed before"},
    {.name = "PlainNewPasswordToAMacThatProvedWithASeed",
     .provedBefore = true,
     .changePassword = true,
     .expected = {ChangeWarningKind::PlainPassword}},
    {.name = "NoPasswordTravels", .provedBefore = true, .expected = {}},
    {.name = "PlainPasswordToAMacNeverSeenWithASeed", .password = "secret", .expected = {}},
    {.name = "SeedStillThere",
     .targetHasSeed = true,
     .provedBefore = true,
     .password = "secret",
     .expected = {}},
    {.name = "EverythingAtOnce",
     .ip = Ipv4(10, 1, 0, 21),
     .gateway = Ipv4(10, 7, 0, 1),
     .provedBefore = true,
     .password = "secret",
     .answeringAddress = Ipv4(10, 1, 0, 21),
     .expected = {ChangeWarningKind::HeldByListedModule, ChangeWarningKind::AnswersOnNetwork,
                  ChangeWarningKind::AddressPlan, ChangeWarningKind::PlainPassword}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ChangeChecks, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ChangeCase>& param) {
                             // The name becomes part of the test's name, so it must be unique and
                             // hold only letters, digits and underscores.
                             return std::string(param.param.name);
                         });

// Leaves both callbacks of the context empty. CheckChange has to test them before the call, since
// calling an empty std::function throws.
TEST(ChangeChecks, WithoutProbeOrSeedMemoryOnlyTheListAndThePlanAreChecked) {
    const ScanResponse target = Target(false);
    fl::ConfigureDialogValues values = fl::MakeDialogValues(target);
    values.ipAddress = Ipv4(10, 1, 0, 255);
    // A plain password is set on purpose: without a memory of seeds nothing says that this MAC
    // ever had one, so it must not add a third warning.
    std::strcpy(values.passwordText, "secret");
    fl::ChangeContext context;
    context.listed = {fl::test::ModuleAnswer(2, Ipv4(10, 1, 0, 255))};
    const auto warnings = fl::CheckChange(target, values, context);
    // Asserted rather than expected, as the lines below index into the list.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].kind, ChangeWarningKind::HeldByListedModule);
    EXPECT_EQ(warnings[1].kind, ChangeWarningKind::AddressPlan);
}

// Whether the checks need every answer of the scan's window: whenever a
// module answering later could change what they say.
TEST(ChangeChecks, NeedTheWholeScanWhenALaterAnswerCouldChangeTheirResult) {
    // The seed decides how a password would travel, and passwordMayTravel whether one might be
    // sent at all; needed is the answer expected from the two together with the address.
    struct Case {
        const char* name;
        bool seed;
        std::uint32_t ip;
        bool passwordMayTravel;
        bool needed;
    };
    // An address can always turn out to be held by a module that answers later, so a seed doesn't
    // help there. Without an address only a plain password matters, because a later answer may
    // still bring the seed; once the target has a seed, nothing is left to wait for.
    const Case cases[] = {
        {"an address, which another module may report", true, Ipv4(10, 1, 0, 20), false, true},
        {"a new address", true, Ipv4(10, 1, 0, 30), false, true},
        {"no address, a password in plain text", false, 0, true, true},
        {"no address, no password", false, 0, false, false},
        {"no address, a seed: the password travels as a proof", true, 0, true, false},
    };
    for (const Case& c : cases) {
        const ScanResponse target = Target(c.seed);
        fl::ConfigureDialogValues values = fl::MakeDialogValues(target);
        values.ipAddress = c.ip;
        EXPECT_EQ(fl::CheckNeedsWholeScan(target, values, c.passwordMayTravel), c.needed) << c.name;
    }
}

// Here 0xFFFFFFFF is a real /32 mask, unlike in a change, where the same value means that the mask
// is left out.
TEST(AddressPlan, ASlash31AndASlash32HaveNoNetworkOrBroadcastAddress) {
    EXPECT_TRUE(fl::AddressPlanMisfits(Ipv4(10, 0, 0, 0), Ipv4(255, 255, 255, 254), 0).empty());
    EXPECT_TRUE(fl::AddressPlanMisfits(Ipv4(10, 0, 0, 7), 0xFFFFFFFFu, Ipv4(10, 0, 0, 7)).empty());
    EXPECT_EQ(fl::AddressPlanMisfits(Ipv4(10, 0, 0, 7), 0xFFFFFFFFu, Ipv4(10, 0, 0, 1)).size(), 1u);
}

}  // namespace
