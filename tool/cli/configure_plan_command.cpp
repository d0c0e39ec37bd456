// vemo configure --plan FILE: many modules from one scan, one after another.
// Every row is matched and checked before the first request leaves, and a row
// whose module already holds its values is sent nothing, so the same plan can
// be run again safely. The requests go out in the order of
// core/sending_order.h, so no address is held twice meanwhile.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/configure_support.h"
#include "cli/exit_codes.h"
#include "cli/terminal_safe.h"
#include "core/change_checks.h"
#include "core/configure_plan.h"
#include "core/configure_request.h"
#include "core/json_string.h"
#include "core/module_cells.h"
#include "core/module_table.h"
#include "core/sending_order.h"
#include "core/strings.h"
#include "crypto/secure_wipe.h"
#include "platform/address_probe.h"
#include "platform/address_probe_batch.h"
#include "platform/undumpable.h"
#include "settings/change_journal.h"

namespace fl::cli {
namespace {

constexpr const char* kCommand = "configure";

constexpr const char* kUnchanged = "unchanged";
constexpr const char* kMissing = "missing";
constexpr const char* kRefused = "refused";
constexpr const char* kWouldConfigure = "would be configured";
constexpr const char* kNotSent = "not sent";

struct PlanOptions {
    std::string path;
    bool dryRun = false;
    bool samePassword = false;
    bool json = false;
    bool force = false;
};

// One row of the plan on its way: what the scan found, what would be sent,
// and in the end what happened.
struct PlannedModule {
    const PlanRow* row = nullptr;
    std::optional<ScanResponse> record;
    ConfigureDialogValues values;
    bool unchanged = false;
    std::vector<std::string> refusals;   // why nothing is sent
    std::vector<std::string> warnings;   // checks that warned, sent anyway with --force
    std::optional<JournalEntry> change;  // the values before and those (to be) sent
    std::size_t turn = 0;                // its place in the order of sending
    // The module sent before it that leaves this one's new address.
    std::optional<std::size_t> after;
    std::string outcome;
    std::string detail;  // for people, after the outcome
};

bool IsSuccess(const std::string& outcome) {
    return outcome == text::kReconfigured.english || outcome == kUnchanged ||
           outcome == kWouldConfigure;
}

bool NeedsPassword(const PlannedModule& module) {
    return module.record && !module.unchanged && module.refusals.empty() &&
           module.values.passwordProtected == 1;
}

bool WillSend(const PlannedModule& module) {
    return module.record && !module.unchanged && module.refusals.empty();
}

bool TookItsChange(const PlannedModule& module) {
    return module.outcome == text::kReconfigured.english || module.outcome == kWouldConfigure;
}

std::optional<std::string> ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

std::string DescribeValues(const JournalValues& values) {
    const auto address = [](const std::optional<std::uint32_t>& value) {
        return value ? FormatAddress(*value) : std::string("(left as it is)");
    };
    std::string out = "ip " + address(values.ip) + ", mask " + address(values.mask) + ", gateway " +
                      address(values.gateway) + ", dns1 " + address(values.dns1) + ", dns2 " +
                      address(values.dns2) + ", hostname ";
    out += values.hostname ? "\"" + TerminalSafe(*values.hostname) + "\"" : "?";
    out += ", dhcp ";
    out += values.dhcp ? (*values.dhcp ? "on" : "off") : "?";
    return out;
}

// How the module's password would travel.
const char* PasswordForm(const PlannedModule& module) {
    if (module.record->seed_valid == 1) return "proof";
    return module.values.passwordProtected == 1 ? "plain" : "none";
}

const char* PasswordFormText(const char* form) {
    if (std::strcmp(form, "proof") == 0) return "the password as an MD5 proof from its seed";
    if (std::strcmp(form, "plain") == 0) return "the password in plain text";
    return "no password";
}

std::string Joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& text : texts) out += (out.empty() ? "" : "; ") + text;
    return out;
}

// Where each module's address goes, for the order of sending: nowhere for
// one that is not sent or keeps its address.
std::vector<AddressMove> AddressMoves(const std::vector<PlannedModule>& planned,
                                      const std::vector<bool>& refusedByChecks) {
    std::vector<AddressMove> moves;
    moves.reserve(planned.size());
    for (std::size_t i = 0; i < planned.size(); ++i) {
        const PlannedModule& module = planned[i];
        AddressMove move;
        if (module.record && module.record->ip_valid == 1) move.from = module.record->ip;
        if (WillSend(module) && !refusedByChecks[i] && module.values.ipAddress != 0) {
            move.to = module.values.ipAddress;
        }
        moves.push_back(move);
    }
    return moves;
}

// The checks before a change for every module to be sent, each as things
// stand at its turn: an address that a module sent before leaves counts as
// free. Without force a finding refuses the module, which then stays where it
// is, so the order and the checks are made again without it until nothing
// more is refused.
void CheckInSendingOrder(std::vector<PlannedModule>& planned, ChangeContext& context, bool force) {
    std::vector<bool> refusedByChecks(planned.size(), false);
    std::vector<std::vector<std::string>> findings(planned.size());
    std::vector<MacAddress> macs;
    for (const PlannedModule& module : planned) macs.push_back(module.row->mac);
    for (bool settled = false; !settled;) {
        settled = true;
        const std::vector<AddressMove> moves = AddressMoves(planned, refusedByChecks);
        const SendingOrder order = OrderSending(moves);
        for (std::size_t i = 0; i < planned.size(); ++i) {
            PlannedModule& module = planned[i];
            module.turn = order.turn[i];
            module.after = order.after[i];
            if (!WillSend(module) || refusedByChecks[i]) continue;
            context.movesAwayFirst = LeftBeforeTurnOf(macs, moves, order, i);
            // A module with a password gets one from standard input, so the
            // check for a password in plain text counts it as given.
            ConfigureDialogValues checked = module.values;
            if (checked.passwordProtected == 1) checked.passwordText[0] = '?';
            findings[i].clear();
            for (ChangeWarning& warning : CheckChange(*module.record, checked, context)) {
                findings[i].push_back(warning.text.English());
            }
            if (!force && !findings[i].empty()) {
                refusedByChecks[i] = true;
                settled = false;
            }
        }
    }
    context.movesAwayFirst = {};
    for (std::size_t i = 0; i < planned.size(); ++i) {
        std::vector<std::string>& into = force ? planned[i].warnings : planned[i].refusals;
        into.insert(into.end(), findings[i].begin(), findings[i].end());
    }
}

// Matches each row to its module and decides, before anything is sent,
// which rows are unchanged, refused or to be configured.
std::vector<PlannedModule> PlanModules(const std::vector<PlanRow>& rows,
                                       const std::vector<ListedModule>& scanned,
                                       const LibrarySession& session, const PlanOptions& options,
                                       std::chrono::milliseconds timeout) {
    std::vector<ScanResponse> listed;
    for (const ListedModule& module : scanned) listed.push_back(module.record);
    std::vector<PlannedModule> planned(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        PlannedModule& module = planned[i];
        module.row = &rows[i];
        const auto found = std::find_if(listed.begin(), listed.end(), [&](const ScanResponse& r) {
            return SameMac(r.mac, rows[i].mac);
        });
        if (found == listed.end()) {
            module.outcome = kMissing;
            module.detail =
                "it did not answer the scan within " + std::to_string(timeout.count()) + " ms";
            // Then its answer may have been lost rather than never sent.
            if (session.DroppedDuringLastScan() > 0 || session.AdaptersFailed()) {
                module.detail += " (the scan may be incomplete: see above)";
            }
            continue;
        }
        module.record = *found;
        module.values = ApplySettingChanges(*found, rows[i].changes);
        module.unchanged = HoldsEverySetting(*found, rows[i].changes);
    }

    // The new addresses are looked for side by side: one after another, the
    // addresses no host holds would each take the whole probe timeout.
    std::vector<std::uint32_t> addresses;
    for (const PlannedModule& module : planned) {
        if (!module.record || module.unchanged) continue;
        const std::uint32_t address = module.values.ipAddress;
        if (address == 0 || (module.record->ip_valid == 1 && module.record->ip == address)) {
            continue;
        }
        addresses.push_back(address);
    }
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    AddressProbeBatch probes(std::move(addresses), [](std::uint32_t address) {
        return ProbeAddress(address, kProbeTimeout);
    });
    const std::map<std::uint32_t, ProbeReport> found = probes.Reports();
    for (const auto& [address, report] : found) SayProbe(address, report);

    ChangeContext context;
    context.listed = std::move(listed);
    const std::optional<std::vector<JournalEntry>> earlier = EarlierChanges(options.force);
    context.provedWithSeed = [&session, &earlier](const MacAddress& mac) {
        return session.ProvedWithSeed(mac) || (earlier && JournalShowsSeed(*earlier, mac));
    };
    context.probe = [&found](std::uint32_t address) { return found.at(address); };

    const std::vector<RowsGivingAddress> sameAddress = RowsGivingSameAddress(rows);
    for (std::size_t i = 0; i < planned.size(); ++i) {
        PlannedModule& module = planned[i];
        if (!module.record || module.unchanged) continue;
        if (!earlier) module.refusals.push_back("the change journal can't be read (see above)");
        if (sameAddress[i].empty()) continue;
        const std::string address = "IP address " + FormatAddress(*rows[i].changes.ip);
        for (const std::size_t line : sameAddress[i].lines) {
            module.refusals.push_back(address + " is given in line " + std::to_string(line) +
                                      " too");
        }
        const std::size_t unnamed = sameAddress[i].count - sameAddress[i].lines.size();
        if (unnamed > 0) {
            module.refusals.push_back(address + " is given in " + std::to_string(unnamed) +
                                      (unnamed == 1 ? " more line" : " more lines") + " too");
        }
    }
    CheckInSendingOrder(planned, context, options.force);
    for (PlannedModule& module : planned) {
        if (!module.refusals.empty()) {
            module.outcome = kRefused;
            module.detail = Joined(module.refusals);
        }
    }
    return planned;
}

// One password line per row of the plan, in plan order (or one for all with
// --same-password), into the modules that are sent one. Lines of rows that
// need none are read and wiped, so a line always belongs to the same row
// whichever modules answered. False after complaining.
bool ReadPlanPasswords(std::vector<PlannedModule>& planned, bool samePassword) {
    const auto last = std::find_if(planned.rbegin(), planned.rend(), NeedsPassword);
    if (last == planned.rend()) return true;
    if (samePassword) {
        char password[VEMO_TEXT_FIELD_SIZE] = {};
        if (!SecretReadOrComplain(ReadSecret("Password of every module: ", password), "password")) {
            return false;
        }
        for (PlannedModule& module : planned) {
            if (NeedsPassword(module))
                std::memcpy(module.values.passwordText, password, sizeof password);
        }
        SecureWipeObject(password);
        return true;
    }
    const auto end = last.base();
    const bool terminal = SecretsFromTerminal();
    for (auto module = planned.begin(); module != end; ++module) {
        // A person is asked only for the passwords that are needed.
        if (terminal && !NeedsPassword(*module)) continue;
        const std::string what = "password of line " + std::to_string(module->row->line);
        const std::string prompt = "Password of " + FormatMac(module->row->mac) + ": ";
        char password[VEMO_TEXT_FIELD_SIZE] = {};
        if (!SecretReadOrComplain(ReadSecret(prompt.c_str(), password), what.c_str())) {
            return false;
        }
        if (NeedsPassword(*module)) {
            std::memcpy(module->values.passwordText, password, sizeof password);
        }
        SecureWipeObject(password);
    }
    return true;
}

// Sends the module's request (or, in a dry run, only builds it) and notes the outcome.
void Configure(PlannedModule& module, LibrarySession& session, const PlanOptions& options,
               std::chrono::milliseconds timeout) {
    for (const std::string& warning : module.warnings) {
        Complain(kCommand, "warning: " + FormatMac(module.row->mac) + ": " + warning);
    }
    switch (CheckConfigureRequest(*module.record, module.values)) {
        case RequestProblem::None:
            break;
        case RequestProblem::TooLong:
            module.outcome = kRefused;
            module.detail = std::string(text::kRequestTooLong.english) +
                            " (without a seed a host name may have 93 characters, a password 88)";
            return;
        case RequestProblem::NewPasswordHoldsSemicolon:
            module.outcome = kRefused;
            module.detail = text::kNewPasswordSemicolon.english;
            return;
    }
    ConfigureRequest request = BuildConfigureRequest(*module.record, module.values);
    WipeSecrets(module.values);
    module.change = MakeJournalEntry(*module.record, request);
    if (options.dryRun) {
        WipeRequest(request);
        module.outcome = kWouldConfigure;
        module.detail = DescribeChange(*module.change);
        return;
    }
    bool sent = false;
    const std::optional<int> answer = session.Configure(request, timeout, sent);
    if (!sent) {
        module.outcome = kNotSent;
        module.detail = "the library did not send the request";
        return;
    }
    if (!answer) {
        module.outcome = kOutcomeNoAnswer;
        module.detail = "within " + std::to_string(timeout.count()) + " ms";
    } else if (*answer == VEMO_EVENT_RECONFIGURED) {
        module.outcome = text::kReconfigured.english;
        module.detail = DescribeChange(*module.change);
    } else if (*answer == VEMO_EVENT_INVALID_PASSWORD) {
        module.outcome = text::kInvalidPassword.english;
        module.detail = "it refused the password";
    } else {
        module.outcome = text::kInvalidConfiguration.english;
        module.detail = "it refused the values";
    }
    RecordChange(*module.change, module.outcome.c_str());
}

void PrintText(const PlannedModule& module, bool dryRun) {
    // The detail quotes the modules' host names: shown safe like every module text.
    std::string out = FormatMac(module.row->mac) + ": " + module.outcome;
    if (!module.detail.empty()) out += ": " + TerminalSafe(module.detail);
    out += "\n";
    if (dryRun && module.record) {
        out += "  now:   " + DescribeValues(ReportedValues(*module.record)) + "\n";
        if (module.change) {
            out += "  sends: " + DescribeValues(module.change->sent) + ", " +
                   PasswordFormText(PasswordForm(module)) + "\n";
        }
    }
    WriteResult(out);
}

std::string Quoted(std::string_view text) {
    std::string out;
    AppendJsonString(out, text);
    return out;
}

std::string FormatJson(const PlannedModule& module, bool dryRun) {
    std::string out = "{\"line\": " + std::to_string(module.row->line) +
                      ", \"mac\": " + Quoted(FormatMac(module.row->mac)) +
                      ", \"outcome\": " + Quoted(module.outcome) +
                      ", \"detail\": " + Quoted(module.detail) + ", \"warnings\": [";
    for (std::size_t i = 0; i < module.warnings.size(); ++i) {
        out += (i == 0 ? "" : ", ") + Quoted(module.warnings[i]);
    }
    out += "], \"before\": ";
    out += module.record ? FormatJournalValues(ReportedValues(*module.record)) : "null";
    out += ", \"request\": ";
    out += module.change ? FormatJournalValues(module.change->sent) : "null";
    out += ", \"password\": ";
    out += module.change ? Quoted(PasswordForm(module)) : "null";
    out += ", \"sent\": ";
    out += module.change && !dryRun && module.outcome != kNotSent ? "true" : "false";
    out += "}";
    return out;
}

}  // namespace

int RunConfigurePlan(const SplitArguments& split, const CommonOptions& common) {
    PlanOptions options;
    for (const auto& [name, value] : split.options) {
        if (name == "plan") options.path = value;
        if (name == "dry-run") options.dryRun = true;
        if (name == "same-password") options.samePassword = true;
        if (name == "json") options.json = true;
        if (name == "force") options.force = true;
        for (const char* single :
             {"ip", "mask", "gateway", "dns1", "dns2", "hostname", "dhcp", "new-password"}) {
            if (name == single) {
                Complain(kCommand, "--" + name + " can't be given with --plan: the plan's " +
                                       "columns give the values");
                return kExitUsage;
            }
        }
    }
    if (!split.positional.empty()) {
        Complain(kCommand, "--plan names the modules; give no MAC address with it");
        return kExitUsage;
    }
    ScanEnd end;
    if (!ReadScanEnd(kCommand, split, end)) return kExitUsage;
    const std::optional<std::string> planText = ReadFileText(options.path);
    if (!planText) {
        Complain(kCommand, "can't read the plan " + options.path + ": " + std::strerror(errno));
        return kExitUsage;
    }
    std::string error;
    const std::optional<std::vector<PlanRow>> rows = ParsePlan(*planText, error);
    if (!rows) {
        Complain(kCommand, "plan " + options.path + ": " + error + "; nothing was sent");
        return kExitUsage;
    }

    LibraryBinding library;
    LibrarySession session(library);
    if (!OpenSession(kCommand, common, session)) return kExitUsage;
    const std::vector<ListedModule> scanned = session.Scan(common.timeout, end);
    std::vector<PlannedModule> planned =
        PlanModules(*rows, scanned, session, options, common.timeout);
    if (session.DroppedDuringLastScan() > 0) {
        Complain(kCommand, "the kernel dropped " + std::to_string(session.DroppedDuringLastScan()) +
                               " UDP datagrams for a full receive buffer during the scan: "
                               "answers of modules may be lost");
    }
    // Before any password is read: no core dump and no debugger of the same user sees it.
    if (!options.dryRun && !MakeProcessUndumpable()) {
        Complain(kCommand, "can't keep the passwords out of core dumps (prctl refused)");
        return kExitUsage;
    }
    if (!options.dryRun && !ReadPlanPasswords(planned, options.samePassword)) {
        for (PlannedModule& module : planned) WipeSecrets(module.values);
        Complain(kCommand, "nothing was sent");
        return kExitUsage;
    }

    // In the order of sending, so the output follows the requests.
    std::vector<PlannedModule*> inTurn;
    for (PlannedModule& module : planned) inTurn.push_back(&module);
    std::stable_sort(
        inTurn.begin(), inTurn.end(),
        [](const PlannedModule* a, const PlannedModule* b) { return a->turn < b->turn; });
    bool allDone = true;
    std::string json = "[";
    for (PlannedModule* next : inTurn) {
        PlannedModule& module = *next;
        if (module.record && module.unchanged) module.outcome = kUnchanged;
        if (WillSend(module) && module.after && !TookItsChange(planned[*module.after])) {
            // Its new address is still taken: sending would give it twice.
            module.outcome = kNotSent;
            module.detail = "its new address is still held by " +
                            FormatMac(planned[*module.after].row->mac) +
                            ", which was to move first: " + planned[*module.after].outcome;
            WipeSecrets(module.values);
        } else if (WillSend(module)) {
            Configure(module, session, options, common.timeout);
        }
        WipeSecrets(module.values);
        allDone = allDone && IsSuccess(module.outcome);
        if (options.json) {
            json += (json.size() == 1 ? "\n  " : ",\n  ") + FormatJson(module, options.dryRun);
        } else {
            PrintText(module, options.dryRun);
            std::fflush(stdout);
        }
    }
    if (options.json) WriteResult(json + "\n]\n");
    return allDone ? kExitOk : kExitPlanFailed;
}

}  // namespace fl::cli
