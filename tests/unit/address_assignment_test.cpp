// Consecutive addresses for many modules: the plan's rows as a table of cases
// (addresses, modules that hold their values, refusals, the checks per row
// and across rows), and the run that sends one request at a time.
#include "core/address_assignment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/assignment_run.h"
#include "core/module_table.h"
#include "core/strings.h"
#include "joined_warnings.h"
#include "scan_response_builder.h"

namespace {

using fl::ChangeWarningKind;
using fl::test::Ipv4;
using fl::test::JoinWarnings;
using Kinds = std::vector<ChangeWarningKind>;

// A /24 mask. Module() reports it and PlanCase takes it as the default mask, so a module differs
// from its planned values only where a case says so.
constexpr std::uint32_t kMask24 = 0xFFFFFF00u;

// A module at ip in 10.1.0.0/24 behind gateway 10.1.0.1 (or gateway).
ScanResponse Module(std::uint8_t lastMacByte, std::uint32_t ip, bool password = false,
                    std::uint32_t gateway = Ipv4(10, 1, 0, 1)) {
    return fl::test::ScanResponseBuilder()
        .Mac(fl::test::ModuleMac(lastMacByte))
        .Ip(ip)
        .Sn(kMask24)
        .Gw(gateway)
        .Dhcp(0)
        .Pswd(password ? 1 : 0)
        .Build();
}

// What one row of the plan must hold. The table fills it by position, so {address, false, true} is
// a refused row; new fields belong at the end, or the rows in the table shift their meaning.
struct RowExpectation {
    std::uint32_t address;  // 0: none
    bool unchanged = false;
    bool refused = false;
    // Compared as a whole vector: the order of the warnings counts, and a kind given three times
    // must be listed three times.
    Kinds kinds = {};
};

// One plan and what it must give. The defaults let a case name only what matters to it; the table
// uses designated initialisers, which must follow the order of these members.
struct PlanCase {
    const char* name;
    std::vector<ScanResponse> modules;
    std::uint32_t start;
    std::uint32_t mask = kMask24;
    std::uint32_t gateway = Ipv4(10, 1, 0, 1);
    // At most one address answers per case. The answer is given only if the plan asks for that
    // address, so a case can also set it to show that a silent probe isn't the reason for a
    // missing warning.
    std::uint32_t answeringAddress = 0;  // what the probe finds; 0: nothing
    // ModuleMac(0) can't be chosen here, because 0 switches the memory of seeds off.
    std::uint8_t provedWithSeed = 0;     // the last MAC byte of a module seen with a seed
    bool passwordGiven = false;
    // One entry per module, in the order of modules: the test uses one index for both.
    std::vector<RowExpectation> rows;
    // In the order of asking, without the addresses that the plan leaves out.
    std::vector<std::uint32_t> probed;
    const char* expectedText = nullptr;   // a piece of the warnings, led by a MAC
    // Turn 0 is sent first. {2, 1, 0} sends the last row first, while the rows themselves stay
    // where they are.
    std::vector<std::size_t> turns = {};  // each row's place in the sending; empty: as given
    // Entry i is the index of the row that must have left its address before row i is sent, or
    // nullopt if row i waits for none.
    std::vector<std::optional<std::size_t>> after = {};  // empty: no row waits for another
};

// Listed beside the planned modules.
const ScanResponse kBystander = Module(0x50, Ipv4(10, 1, 0, 50));

// Holds no state of its own; the parameter brings everything, so cases can't influence each other.
class AssignmentPlan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(AssignmentPlan, GivesTheRowsOfTheCase) {
    const PlanCase& c = GetParam();
    fl::ChangeContext context;
    context.listed = c.modules;
    context.listed.push_back(kBystander);
    context.provedWithSeed = [&c](const MacAddress& mac) {
        return c.provedWithSeed != 0 && fl::SameMac(mac, fl::test::ModuleMac(c.provedWithSeed));
    };
    std::vector<std::uint32_t> asked;
    context.probe = [&](std::uint32_t address) {
        asked.push_back(address);
        return fl::ProbeReport{address == c.answeringAddress, fl::ProbeMethod::Ping};
    };

    const std::vector<fl::AssignmentRow> rows = fl::PlanAddressAssignment(
        c.modules, {c.start, c.mask, c.gateway}, context, c.passwordGiven);
    ASSERT_EQ(rows.size(), c.rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const RowExpectation& expected = c.rows[i];
        EXPECT_TRUE(fl::SameMac(rows[i].record.mac, c.modules[i].mac));
        EXPECT_EQ(rows[i].address.value_or(0), expected.address);
        EXPECT_EQ(rows[i].unchanged, expected.unchanged);
        EXPECT_EQ(rows[i].refusal.has_value(), expected.refused)
            << (rows[i].refusal ? rows[i].refusal->English() : std::string());
        Kinds kinds;
        for (const fl::ChangeWarning& warning : rows[i].warnings) kinds.push_back(warning.kind);
        EXPECT_EQ(kinds, expected.kinds) << JoinWarnings(rows[i].warnings);
        EXPECT_EQ(rows[i].turn, c.turns.empty() ? i : c.turns[i]);
        EXPECT_EQ(rows[i].after, c.after.empty() ? std::nullopt : c.after[i]);
        if (rows[i].address && !rows[i].refusal) {
            EXPECT_EQ(rows[i].changes.ip, rows[i].address);
            EXPECT_EQ(rows[i].changes.mask, c.mask);
            EXPECT_EQ(rows[i].changes.gateway, c.gateway);
        }
    }
    EXPECT_EQ(asked, c.probed);
    EXPECT_EQ(fl::AddressesToProbe(rows), c.probed);
    const bool anyRefused =
        std::any_of(c.rows.begin(), c.rows.end(), [](const auto& row) { return row.refused; });
    EXPECT_EQ(fl::AnyRowRefused(rows), anyRefused);
    if (c.expectedText != nullptr) {
        const std::string text = JoinWarnings(fl::AssignmentWarnings(rows));
        EXPECT_NE(text.find(c.expectedText), std::string::npos) << text;
    }
}

const PlanCase kPlanCases[] = {
    {.name = "ConsecutiveFromTheStartInTheOrderGiven",
     .modules = {Module(3, Ipv4(10, 1, 0, 22)), Module(1, Ipv4(10, 1, 0, 20)),
                 Module(2, Ipv4(10, 1, 0, 21))},
     .start = Ipv4(10, 1, 0, 30),
     .rows = {{Ipv4(10, 1, 0, 30)}, {Ipv4(10, 1, 0, 31)}, {Ipv4(10, 1, 0, 32)}},
     .probed = {Ipv4(10, 1, 0, 30), Ipv4(10, 1, 0, 31), Ipv4(10, 1, 0, 32)}},
    {.name = "ModulesHoldingTheirValuesAreUnchangedAndNotProbed",
     .modules = {Module(1, Ipv4(10, 1, 0, 20)), Module(2, Ipv4(10, 1, 0, 21))},
     .start = Ipv4(10, 1, 0, 20),
     .rows = {{Ipv4(10, 1, 0, 20), true}, {Ipv4(10, 1, 0, 21), true}},
     .probed = {}},
    {.name = "AModuleAtItsAddressWithAnotherGatewayIsChangedButNotProbed",
     .modules = {Module(1, Ipv4(10, 1, 0, 20)),
                 Module(2, Ipv4(10, 1, 0, 21), false, Ipv4(10, 1, 0, 254))},
     .start = Ipv4(10, 1, 0, 20),
     .rows = {{Ipv4(10, 1, 0, 20), true}, {Ipv4(10, 1, 0, 21)}},
     .probed = {}},
    // The second row would take the address of the bystander; the first the
    // one the second holds now.
    {.name = "AnAddressAnotherListedModuleHolds",
     .modules = {Module(1, Ipv4(10, 1, 0, 20)), Module(2, Ipv4(10, 1, 0, 21))},
     .start = Ipv4(10, 1, 0, 49),
     .rows = {{Ipv4(10, 1, 0, 49)},
              {Ipv4(10, 1, 0, 50), false, false, {ChangeWarningKind::HeldByListedModule}}},
     .probed = {Ipv4(10, 1, 0, 49), Ipv4(10, 1, 0, 50)},
     .expectedText = "02-1A-2B-3C-4D-02: IP address 10.1.0.50 is already held by the listed "
                     "module 02-1A-2B-3C-4D-50"},
    // The module holding the first row's new address moves away first, so
    // no address is held twice meanwhile: a row moved up by one address goes
    // from its far end, and the addresses it leaves count as free (what
    // answers there until then is the module leaving: not probed).
    {.name = "ARowMovedUpByOneGoesFromItsFarEnd",
     .modules = {Module(1, Ipv4(10, 1, 0, 20)), Module(2, Ipv4(10, 1, 0, 21)),
                 Module(3, Ipv4(10, 1, 0, 22))},
     .start = Ipv4(10, 1, 0, 21),
     .answeringAddress = Ipv4(10, 1, 0, 22),
     .rows = {{Ipv4(10, 1, 0, 21)}, {Ipv4(10, 1, 0, 22)}, {Ipv4(10, 1, 0, 23)}},
     .probed = {Ipv4(10, 1, 0, 23)},
     .turns = {2, 1, 0},
     .after = {1, 2, std::nullopt}},
    {.name = "ARowMovedDownByOneKeepsTheOrderGiven",
     .modules = {Module(1, Ipv4(10, 1, 0, 21)), Module(2, Ipv4(10, 1, 0, 22))},
     .start = Ipv4(10, 1, 0, 20),
     .rows = {{Ipv4(10, 1, 0, 20)}, {Ipv4(10, 1, 0, 21)}},
     .probed = {Ipv4(10, 1, 0, 20)},
     .after = {std::nullopt, 0}},
    // Each waits for the other: whichever goes first takes an address still held.
    {.name = "TwoModulesSwappingAddressesKeepTheOrderGivenAndWarn",
     .modules = {Module(1, Ipv4(10, 1, 0, 21)), Module(2, Ipv4(10, 1, 0, 20)),
                 Module(3, Ipv4(10, 1, 0, 40))},
     .start = Ipv4(10, 1, 0, 20),
     .rows = {{Ipv4(10, 1, 0, 20), false, false, {ChangeWarningKind::HeldByListedModule}},
              {Ipv4(10, 1, 0, 21)},
              {Ipv4(10, 1, 0, 22)}},
     .probed = {Ipv4(10, 1, 0, 20), Ipv4(10, 1, 0, 22)},
     .expectedText = "02-1A-2B-3C-4D-01: IP address 10.1.0.20 is already held by the listed "
                     "module 02-1A-2B-3C-4D-02",
     .turns = {1, 2, 0}},
    {.name = "AnAddressThatAnswersOnTheNetwork",
     .modules = {Module(1, Ipv4(10, 1, 0, 20)), Module(2, Ipv4(10, 1, 0, 21))},
     .start = Ipv4(10, 1, 0, 30),
     .answeringAddress = Ipv4(10, 1, 0, 31),
     .rows = {{Ipv4(10, 1, 0, 30)},
              {Ipv4(10, 1, 0, 31), false, false, {ChangeWarningKind::AnswersOnNetwork}}},
     .probed = {Ipv4(10, 1, 0, 30), Ipv4(10, 1, 0, 31)},
     .expectedText = "02-1A-2B-3C-4D-02: IP address 10.1.0.31 answers on the network"},
    {.name = "AGatewayOutsideTheSubnetWarnsOnEveryRow",
     .modules = {Module(1, Ipv4(10, 1, 0, 20)), Module(2, Ipv4(10, 1, 0, 21))},
     .start = Ipv4(10, 1, 0, 30),
     .gateway = Ipv4(10, 2, 0, 1),
     .rows = {{Ipv4(10, 1, 0, 30), false, false, {ChangeWarningKind::AddressPlan}},
              {Ipv4(10, 1, 0, 31), false, false, {ChangeWarningKind::AddressPlan}}},
     .probed = {Ipv4(10, 1, 0, 30), Ipv4(10, 1, 0, 31)},
     .expectedText = "gateway 10.2.0.1 is outside"},
    // 10.1.0.0/25: .127 is its broadcast address, .128 lies in the next subnet.
    {.name = "AddressesRunningPastTheSubnet",
     .modules = {Module(1, Ipv4(10, 1, 0, 20)), Module(2, Ipv4(10, 1, 0, 21)),
                 Module(3, Ipv4(10, 1, 0, 22))},
     .start = Ipv4(10, 1, 0, 126),
     .mask = 0xFFFFFF80u,
     .rows = {{Ipv4(10, 1, 0, 126)},
              {Ipv4(10, 1, 0, 127), false, false, {ChangeWarningKind::AddressPlan}},
              {Ipv4(10, 1, 0, 128),
               false,
               false,
               {ChangeWarningKind::AddressPlan, ChangeWarningKind::AddressPlan,
                ChangeWarningKind::AddressPlan}}},
     .probed = {Ipv4(10, 1, 0, 126), Ipv4(10, 1, 0, 127), Ipv4(10, 1, 0, 128)},
     .expectedText = "02-1A-2B-3C-4D-03: IP address 10.1.0.128 runs past the subnet "
                     "10.1.0.0/25 of the start address"},
    {.name = "ALastNumberOf255IsRefusedAsTheConfigureDialogRefusesIt",
     .modules = {Module(1, Ipv4(10, 1, 0, 20)), Module(2, Ipv4(10, 1, 0, 21))},
     .start = Ipv4(10, 1, 0, 254),
     .rows = {{Ipv4(10, 1, 0, 254)}, {Ipv4(10, 1, 0, 255), false, true}},
     .probed = {Ipv4(10, 1, 0, 254)}},
    {.name = "AddressesRunningPastTheLastOne",
     .modules = {Module(1, Ipv4(10, 1, 0, 20)), Module(2, Ipv4(10, 1, 0, 21)),
                 Module(3, Ipv4(10, 1, 0, 22))},
     .start = 0xFFFFFFFEu,
     .mask = 0,
     .gateway = 0,
     .rows = {{0xFFFFFFFEu, false, false, {ChangeWarningKind::AddressPlan}},
              {0xFFFFFFFFu, false, true},
              {0, false, true}},
     .probed = {0xFFFFFFFEu},
     .expectedText = "leaves no subnet"},
    {.name = "NoStartAddress",
     .modules = {Module(1, Ipv4(10, 1, 0, 20))},
     .start = 0,
     .rows = {{0, false, true}},
     .probed = {}},
    {.name = "APlainPasswordForAModuleThatProvedWithASeed",
     .modules = {Module(1, Ipv4(10, 1, 0, 20), true), Module(2, Ipv4(10, 1, 0, 21), true)},
     .start = Ipv4(10, 1, 0, 30),
     .provedWithSeed = 2,
     .passwordGiven = true,
     .rows = {{Ipv4(10, 1, 0, 30)},
              {Ipv4(10, 1, 0, 31), false, false, {ChangeWarningKind::PlainPassword}}},
     .probed = {Ipv4(10, 1, 0, 30), Ipv4(10, 1, 0, 31)},
     .expectedText = "02-1A-2B-3C-4D-02: the password would travel in plain text"},
    {.name = "NoPasswordTypedTravelsNone",
     .modules = {Module(2, Ipv4(10, 1, 0, 21), true)},
     .start = Ipv4(10, 1, 0, 30),
     .provedWithSeed = 2,
     .rows = {{Ipv4(10, 1, 0, 30)}},
     .probed = {Ipv4(10, 1, 0, 30)}},
    {.name = "AnUnchangedModuleIsNotCheckedAtAll",
     .modules = {Module(2, Ipv4(10, 1, 0, 21), true)},
     .start = Ipv4(10, 1, 0, 21),
     .gateway = Ipv4(10, 1, 0, 1),
     .answeringAddress = Ipv4(10, 1, 0, 21),
     .provedWithSeed = 2,
     .passwordGiven = true,
     .rows = {{Ipv4(10, 1, 0, 21), true}},
     .probed = {}},
};

// The names become part of the test names, so each must be unique and made of letters, digits and
// underscores only; googletest rejects others.
INSTANTIATE_TEST_SUITE_P(Cases, AssignmentPlan, ::testing::ValuesIn(kPlanCases),
                         [](const ::testing::TestParamInfo<PlanCase>& param) {
                             return std::string(param.param.name);
                         });

// Rows of one plan have consecutive addresses, so the table can't produce a duplicate. This test
// builds two rows by hand with the same address and expects one entry for both.
TEST(AssignmentPlan, TheSameNewAddressIsProbedOnce) {
    std::vector<fl::AssignmentRow> rows(2);
    // Only the address is set. Both rows keep the default of not being unchanged or refused, so
    // each would be probed if it stood alone.
    for (fl::AssignmentRow& row : rows) row.address = Ipv4(10, 1, 0, 9);
    EXPECT_EQ(fl::AddressesToProbe(rows), std::vector<std::uint32_t>{Ipv4(10, 1, 0, 9)});
}

// One step of a run and what it must give.
struct RunStep {
    // Unscoped inside the struct, so that the table can write S::Next. Next asks for a row to
    // send, Finish delivers an outcome for the awaited row, Cancel stops further sending.
    enum Kind { Next, Finish, Cancel } kind;
    // nullopt covers two situations: an answer is still awaited, or no row is left to send.
    std::optional<std::size_t> next = std::nullopt;  // Next: the row it gives
    const char* outcome = nullptr;                   // Finish: the outcome taken
    // False for an outcome that comes while no row is awaited; such an answer must leave the
    // statuses as they were.
    bool taken = true;                               // Finish: whether it was
};

// Steps in the order they are played, then the state after the last one. Nothing between the steps
// is compared beyond what each step itself checks.
struct RunCase {
    const char* name;
    // Its length sets the number of rows; turns and after need the same length unless they are
    // empty.
    std::vector<bool> unchanged;
    std::vector<std::size_t> turns;                 // empty: the rows' order
    std::vector<std::optional<std::size_t>> after;  // empty: none waits for another
    std::vector<RunStep> steps;
    // Stays false while a sent row still waits for its answer, even if no other row is left to
    // send.
    bool finished;
    // In the order of the rows, not of the turns.
    std::vector<std::string> statuses;
    std::string progress;
};

class AssignmentRunCases : public ::testing::TestWithParam<RunCase> {};

TEST_P(AssignmentRunCases, StepsAsTheCaseSays) {
    const RunCase& c = GetParam();
    std::vector<fl::AssignmentRow> rows(c.unchanged.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].unchanged = c.unchanged[i];
        rows[i].turn = c.turns.empty() ? i : c.turns[i];
        if (!c.after.empty()) rows[i].after = c.after[i];
    }
    fl::AssignmentRun run(rows);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        const RunStep& step = c.steps[i];
        switch (step.kind) {
            case RunStep::Next:
                EXPECT_EQ(run.Next(), step.next);
                if (step.next) {
                    EXPECT_EQ(run.Awaited(), step.next);
                    EXPECT_EQ(run.StepOf(*step.next), fl::AssignmentStep::Awaiting);
                }
                break;
            case RunStep::Finish:
                EXPECT_EQ(run.Finish(step.outcome), step.taken);
                EXPECT_FALSE(run.Awaited());
                break;
            case RunStep::Cancel:
                run.Cancel();
                break;
        }
    }
    EXPECT_EQ(run.Finished(), c.finished);
    std::vector<std::string> statuses;
    for (std::size_t i = 0; i < run.RowCount(); ++i)
        statuses.push_back(run.StatusText(i).English());
    EXPECT_EQ(statuses, c.statuses);
    EXPECT_EQ(run.ProgressText().English(), c.progress);
}

using S = RunStep;
// The counts in the progress text follow the statuses. With rows {false, false, true}, the
// unchanged one isn't counted midway, so one outcome gives "1 of 2", and "no answer" counts as an
// outcome. At the end, a row held back because another didn't move counts as failed: one "Invalid
// Password" and two held back make 3 failed. Rows stopped by Cancel are counted apart as not sent.
const RunCase kRunCases[] = {
    {.name = "OneAtATimeSkippingTheUnchanged",
     .unchanged = {false, true, false},
     .steps = {{S::Next, 0},
               {S::Next, std::nullopt},
               {S::Finish, {}, "Reconfigured"},
               {S::Next, 2},
               {S::Finish, {}, "Invalid Password"},
               {S::Next, std::nullopt}},
     .finished = true,
     .statuses = {"Reconfigured", "unchanged", "Invalid Password"},
     .progress = "Done: 1 reconfigured, 1 failed, 1 unchanged"},
    {.name = "TheTurnsDecideTheOrder",
     .unchanged = {false, false, false},
     .turns = {2, 0, 1},
     .steps = {{S::Next, 1},
               {S::Finish, {}, "Reconfigured"},
               {S::Next, 2},
               {S::Finish, {}, "Reconfigured"},
               {S::Next, 0},
               {S::Finish, {}, "Reconfigured"}},
     .finished = true,
     .statuses = {"Reconfigured", "Reconfigured", "Reconfigured"},
     .progress = "Done: 3 reconfigured, 0 failed, 0 unchanged"},
    // Row 0 takes the address row 1 leaves, row 2 the one row 0 leaves: with
    // row 1 refused, neither is sent.
    {.name = "ARowWhoseNewAddressIsStillHeldIsNotSent",
     .unchanged = {false, false, false, false},
     .turns = {1, 0, 2, 3},
     .after = {1, std::nullopt, 0, std::nullopt},
     .steps = {{S::Next, 1},
               {S::Finish, {}, "Invalid Password"},
               {S::Next, 3},
               {S::Finish, {}, "Reconfigured"},
               {S::Next, std::nullopt}},
     .finished = true,
     .statuses = {"not sent (the module at its new address did not move)", "Invalid Password",
                  "not sent (the module at its new address did not move)", "Reconfigured"},
     .progress = "Done: 1 reconfigured, 3 failed, 0 unchanged"},
    {.name = "ARowWhoseNewAddressWasLeftIsSent",
     .unchanged = {false, false},
     .turns = {1, 0},
     .after = {1, std::nullopt},
     .steps = {{S::Next, 1}, {S::Finish, {}, "Reconfigured"}, {S::Next, 0}},
     .finished = false,
     .statuses = {"sent, waiting for the answer", "Reconfigured"},
     .progress = "1 of 2 modules answered"},
    {.name = "MidwayShowsTheAnswersSoFar",
     .unchanged = {false, false, true},
     .steps = {{S::Next, 0}, {S::Finish, {}, "no answer"}, {S::Next, 1}},
     .finished = false,
     .statuses = {"no answer", "sent, waiting for the answer", "unchanged"},
     .progress = "1 of 2 modules answered"},
    {.name = "CancelStopsBeforeTheNextButTakesTheAwaitedAnswer",
     .unchanged = {false, false, false},
     .steps = {{S::Next, 0},
               {S::Cancel},
               {S::Next, std::nullopt},
               {S::Finish, {}, "Invalid Configuration"},
               {S::Next, std::nullopt}},
     .finished = true,
     .statuses = {"Invalid Configuration", "not sent (cancelled)", "not sent (cancelled)"},
     .progress = "Cancelled: 0 reconfigured, 1 failed, 0 unchanged, 2 not sent"},
    {.name = "AnAnswerWithNothingAwaitedIsNotTaken",
     .unchanged = {false},
     .steps = {{S::Finish, {}, "Reconfigured", false}},
     .finished = false,
     .statuses = {"waiting"},
     .progress = "0 of 1 modules answered"},
    {.name = "EveryModuleUnchangedSendsNothing",
     .unchanged = {true, true},
     .steps = {{S::Next, std::nullopt}},
     .finished = true,
     .statuses = {"unchanged", "unchanged"},
     .progress = "Done: 0 reconfigured, 0 failed, 2 unchanged"},
};

// A name used twice among the run cases would be rejected by googletest; the same name in the
// plan's table does no harm, as the suites differ.
INSTANTIATE_TEST_SUITE_P(Cases, AssignmentRunCases, ::testing::ValuesIn(kRunCases),
                         [](const ::testing::TestParamInfo<RunCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
