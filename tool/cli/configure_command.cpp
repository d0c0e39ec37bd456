#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/configure_support.h"
#include "cli/exit_codes.h"
#include "cli/module_listing.h"
#include "cli/secret_input.h"
#include "cli/terminal_safe.h"
#include "core/answer_contradiction.h"
#include "core/change_checks.h"
#include "core/configure_request.h"
#include "core/input_rules.h"
#include "core/module_cells.h"
#include "core/module_table.h"
#include "core/setting_changes.h"
#include "core/strings.h"
#include "crypto/secure_wipe.h"
#include "platform/address_probe.h"
#include "platform/undumpable.h"
#include "settings/change_journal.h"
#include "settings/settings_path.h"

namespace fl::cli {
namespace {

constexpr const char* kCommand = "configure";
// How long an outcome is listened past when nothing hints at a second host
// answering in the module's name: long enough for the module's own answer to
// trail one made up by a quicker host, as a module answers within a few
// milliseconds.
constexpr std::chrono::milliseconds kContradictionGrace{25};
// When the checks need every answer and neither --expect nor --settle was
// given: modules of a segment answer within a few milliseconds of each other,
// and an address held by a slower module still answers the ping check.
constexpr std::chrono::milliseconds kDefaultCheckSettle{100};
// Flags that only a plan of many modules takes.
constexpr const char* kPlanOnlyFlags[] = {"dry-run", "same-password", "json"};

// What the command line asks to change; everything else stays as the module reported it.
struct Changes {
    SettingChanges settings;
    // Only a flag: the option takes no value, and ReadPasswords reads the new password itself, so
    // it doesn't appear among the arguments.
    bool newPassword = false;
};

// Gives nullopt after complaining about the first bad value. Options it has no branch for, such as
// force, are passed over, and if a name occurs twice in split.options the later value wins.
std::optional<Changes> ReadChanges(const SplitArguments& split) {
    Changes changes;
    for (const auto& [name, value] : split.options) {
        SettingChanges& settings = changes.settings;
        // Points at the field the option fills, so the five address options share one parse and
        // one message; null means the option is not an address.
        std::optional<std::uint32_t>* address = name == "ip"        ? &settings.ip
                                                : name == "mask"    ? &settings.mask
                                                : name == "gateway" ? &settings.gateway
                                                : name == "dns1"    ? &settings.dns1
                                                : name == "dns2"    ? &settings.dns2
                                                                    : nullptr;
        if (address != nullptr) {
            *address = ParseAddressArgument(value);
            // The outer pointer is known to be set here; this asks whether the parse gave a value,
            // so an address of 0 would still count as given.
            if (!*address) {
                Complain(kCommand,
                         "--" + name + " '" + value + "' is not an IPv4 address like 192.168.0.20");
                return std::nullopt;
            }
        } else if (name == "hostname") {
            // One byte of the field is kept for the terminating null: 127 bytes pass, 128 are
            // refused. The message spells out the number, so it must change along with
            // VEMO_TEXT_FIELD_SIZE.
            if (value.size() > VEMO_TEXT_FIELD_SIZE - 1) {
                Complain(kCommand, "--hostname is longer than 127 characters");
                return std::nullopt;
            }
            settings.hostname = value;
        } else if (name == "dhcp") {
            settings.dhcp = ParseOnOffArgument(value);
            // Tests whether a value was parsed, not what it is: "off" is a value too and must get
            // through.
            if (!settings.dhcp) {
                Complain(kCommand, "--dhcp takes on or off, not '" + value + "'");
                return std::nullopt;
            }
        } else if (name == "new-password") {
            changes.newPassword = true;
        }
    }
    return changes;
}

// Reads the passwords the request needs into values; false after complaining.
bool ReadPasswords(const ScanResponse& record, bool newPassword, ConfigureDialogValues& values) {
    const std::string mac = FormatMac(record.mac);
    // As in the dialog, where the Password field is read-only for a module without one.
    if (values.passwordProtected == 1) {
        // The current password is read before the new one, so piped input has to supply them in
        // that order.
        const std::string prompt = "Password of " + mac + ": ";
        if (!SecretReadOrComplain(ReadSecret(prompt.c_str(), values.passwordText), "password")) {
            return false;
        }
    }
    if (!newPassword) return true;
    values.changePassword = 1;
    if (!SecretReadOrComplain(ReadSecret("New password: ", values.newPasswordText),
                              "new password")) {
        return false;
    }
    // Only a person typing is asked to repeat the new password; input that doesn't come from a
    // terminal gives it once.
    if (SecretsFromTerminal()) {
        char again[VEMO_TEXT_FIELD_SIZE] = {};
        const bool read = SecretReadOrComplain(ReadSecret("Repeat the new password: ", again),
                                               "repeated new password");
        // The comparison is kept in a variable so that the copy can be wiped before either failure
        // returns.
        const bool same = read && std::strcmp(again, values.newPasswordText) == 0;
        SecureWipeObject(again);
        if (!read) return false;
        if (!same) {
            Complain(kCommand, "the two new passwords differ");
            return false;
        }
    }
    return true;
}

// The module of mac in a scan that lasts as long as the checks of the change
// need: the other modules for the address check, a later answer of the same
// MAC for the seed check.
LibrarySession::ModuleScan ScanForModule(LibrarySession& session, const MacAddress& mac,
                                         const Changes& changes, std::chrono::milliseconds timeout,
                                         const ScanEnd& end) {
    LibrarySession::ModuleScan scan = session.ScanForModule(
        mac, timeout,
        [&changes](const ScanResponse& record) {
            const ConfigureDialogValues values = ApplySettingChanges(record, changes.settings);
            return CheckNeedsWholeScan(record, values,
                                       values.passwordProtected == 1 || changes.newPassword);
        },
        end);
    if (!scan.module) {
        Complain(kCommand, "module " + FormatMac(mac) + " did not answer the scan within " +
                               std::to_string(timeout.count()) + " ms");
    }
    return scan;
}

// The checks before sending; false after saying why the request is refused.
bool PassesChangeChecks(const ScanResponse& record, const ConfigureDialogValues& values,
                        std::vector<ScanResponse> listed, const LibrarySession& session,
                        bool force) {
    const std::optional<std::vector<JournalEntry>> earlier = EarlierChanges(force);
    if (!earlier) {
        Complain(kCommand, "nothing was sent; give --force to send it anyway");
        return false;
    }
    ChangeContext context;
    context.listed = std::move(listed);
    context.provedWithSeed = [&session, &earlier](const MacAddress& mac) {
        return session.ProvedWithSeed(mac) || JournalShowsSeed(*earlier, mac);
    };
    context.probe = ProbeAndSay;
    const std::vector<ChangeWarning> warnings = CheckChange(record, values, context);
    if (warnings.empty()) return true;
    for (const ChangeWarning& warning : warnings) {
        Complain(kCommand, (force ? "warning: " : "refused: ") + warning.text.English());
    }
    if (force) return true;
    Complain(kCommand, "nothing was sent; give --force to send it anyway");
    return false;
}

// The request stands in the journal with the module's answer, which is told;
// the exit status for it.
int ReportAnswer(const JournalEntry& change, int answer, const std::string& macText) {
    switch (answer) {
        case VEMO_EVENT_RECONFIGURED:
            RecordChange(change, text::kReconfigured.english);
            WriteResult(std::string(text::kReconfigured.english) + ": " + macText + "\n");
            return kExitOk;
        case VEMO_EVENT_INVALID_PASSWORD:
            RecordChange(change, text::kInvalidPassword.english);
            Complain(kCommand, std::string(text::kInvalidPassword.english) + ": " + macText +
                                   " refused the password");
            return kExitInvalidPassword;
        default:
            RecordChange(change, text::kInvalidConfiguration.english);
            Complain(kCommand, std::string(text::kInvalidConfiguration.english) + ": " + macText +
                                   " refused the values");
            return kExitInvalidConfiguration;
    }
}

}  // namespace

int RunConfigure(const std::vector<std::string>& args) {
    std::vector<OptionSpec> specs = CommonOptionSpecs();
    for (const char* name : {"ip", "mask", "gateway", "dns1", "dns2", "hostname", "dhcp"}) {
        specs.push_back({name, true});
    }
    specs.push_back({"new-password", false});
    specs.push_back({"force", false});
    specs.push_back({"plan", true});
    for (const OptionSpec& spec : ScanEndSpecs()) specs.push_back(spec);
    for (const char* planOnly : kPlanOnlyFlags) specs.push_back({planOnly, false});
    SplitArguments split;
    CommonOptions common;
    if (auto done = ParseCommandOptions(kCommand, ConfigureHelp(), args, specs, split, common)) {
        return *done;
    }
    const auto given = [&split](std::string_view name) {
        return std::any_of(split.options.begin(), split.options.end(),
                           [name](const auto& option) { return option.first == name; });
    };
    if (given("plan")) return RunConfigurePlan(split, common);
    for (const char* planOnly : kPlanOnlyFlags) {
        if (given(planOnly)) {
            Complain(kCommand, std::string("--") + planOnly + " goes with --plan only");
            return kExitUsage;
        }
    }
    if (split.positional.size() != 1) {
        Complain(kCommand, "give one module's MAC address, like 02-1A-2B-3C-4D-5E");
        return kExitUsage;
    }
    const std::optional<MacAddress> mac = ParseMacArgumentStrict(split.positional.front());
    if (!mac) {
        Complain(kCommand,
                 "'" + split.positional.front() + "' is not a MAC address like 02-1A-2B-3C-4D-5E");
        return kExitUsage;
    }
    const std::optional<Changes> changes = ReadChanges(split);
    if (!changes) return kExitUsage;
    ScanEnd end;
    if (!ReadScanEnd(kCommand, split, end)) return kExitUsage;
    if (end.expect == 0 && end.settle.count() == 0) end.settle = kDefaultCheckSettle;
    // Before any password is read: no core dump and no debugger of the same user sees it.
    if (!MakeProcessUndumpable()) {
        Complain(kCommand, "can't keep the passwords out of core dumps (prctl refused)");
        return kExitUsage;
    }

    LibraryBinding library;
    LibrarySession session(library);
    if (!OpenSession(kCommand, common, session)) return kExitUsage;
    LibrarySession::ModuleScan scan = ScanForModule(session, *mac, *changes, common.timeout, end);
    if (!scan.module) return kExitNotFound;
    const std::optional<ListedModule>& module = scan.module;

    ConfigureDialogValues values = ApplySettingChanges(module->record, changes->settings);
    // The dialog's checks, in its order, with its messages.
    if (!IsValidHostname(values.hostnameText)) {
        Complain(kCommand, std::string(text::kIllegalHostname.english) + " (host name: \"" +
                               TerminalSafe(values.hostnameText) + "\")");
        return kExitUsage;
    }
    if (!IsAcceptedIpAddress(values.ipAddress)) {
        Complain(kCommand, std::string(text::kLastDigit255.english) +
                               " (IP address: " + FormatAddress(values.ipAddress) + ")");
        return kExitUsage;
    }
    if (!ReadPasswords(module->record, changes->newPassword, values)) {
        WipeSecrets(values);
        return kExitUsage;
    }
    switch (CheckConfigureRequest(module->record, values)) {
        case RequestProblem::None:
            break;
        case RequestProblem::TooLong:
            WipeSecrets(values);
            Complain(kCommand, std::string(text::kRequestTooLong.english) +
                                   " (without a seed a host name may have 93 characters, a "
                                   "password 88, a new password 83)");
            return kExitUsage;
        case RequestProblem::NewPasswordHoldsSemicolon:
            WipeSecrets(values);
            Complain(kCommand, std::string(text::kNewPasswordSemicolon.english) +
                                   " (it takes the new password in plain text, where ';' ends it)");
            return kExitUsage;
    }
    const bool force = given("force");
    if (!PassesChangeChecks(module->record, values, std::move(scan.listed), session, force)) {
        WipeSecrets(values);
        return kExitRefused;
    }
    ConfigureRequest request = BuildConfigureRequest(module->record, values);
    WipeSecrets(values);
    const JournalEntry change = MakeJournalEntry(module->record, request);
    bool sent = false;
    const auto sentAt = std::chrono::steady_clock::now();
    const std::optional<int> answer = session.Configure(request, common.timeout, sent);

    const std::string macText = FormatMac(*mac);
    if (!sent) {
        Complain(kCommand, "the library did not send the request");
        return kExitUsage;
    }
    if (!answer) {
        RecordChange(change, kOutcomeNoAnswer);
        Complain(kCommand, "no answer from " + macText + " within " +
                               std::to_string(common.timeout.count()) + " ms");
        return kExitNoAnswer;
    }
    const int exitCode = ReportAnswer(change, *answer, macText);
    // The first answer ends the request, as in the tool; one of the same
    // module that says otherwise is told. Listened for only briefly unless a
    // second host seems to answer in the module's name; then until the
    // request's answer window closes.
    const bool suspect = scan.answersOfModule > 1;
    if (const std::optional<int> later = session.ContradictingAnswer(
            *mac, *answer, kContradictionGrace, suspect, sentAt + common.timeout)) {
        JournalEntry answered = change;
        answered.outcome = AnswerOutcomeText(*answer);
        const char* laterOutcome = AnswerOutcomeText(*later);
        RecordChange(ContradictionEntry(answered, laterOutcome), laterOutcome);
        Complain(kCommand, "warning: " + ContradictionNotice(*mac, *answer, *later).English());
    }
    return exitCode;
}

}  // namespace fl::cli
