#include "cli/library_session.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "core/answer_contradiction.h"
#include "core/configure_request.h"
#include "core/module_table.h"
#include "core/receive_buffer_check.h"
#include "core/strings.h"
#include "platform/library_binding.h"
#include "platform/udp_drop_count.h"
#include "settings/adapter_choice.h"
#include "settings/adapter_list.h"
#include "settings/adapter_trouble.h"

namespace fl::cli {
namespace {

struct Event {
    int kind;
    MacAddress mac;
};

// The events raised and not yet handled. Scan answers are only counted: the
// command takes one record for each and never reads their MAC, and a count
// can't grow with a flood as a list would.
struct PendingEvents {
    std::uint64_t answers = 0;
    std::deque<Event> others;
    [[nodiscard]] bool Empty() const { return answers == 0 && others.empty(); }
};

// Filled by the library's receive thread, emptied by the command's thread.
// Process-wide, as the library's callback carries no context of its own.
std::mutex g_eventMutex;
std::condition_variable g_eventArrived;
PendingEvents g_pending;

// Configure answers beyond this many unhandled are dropped: only a flood gets
// that far, and of its answers only the asked module's one would count.
constexpr std::size_t kMaxPendingOthers = 65536;
// Records taken between two looks at the clock.
constexpr std::uint64_t kTakesPerClockLook = 256;

void OnModuleEvent(std::int32_t kind, const MacAddress* mac) {
    {
        std::lock_guard lock(g_eventMutex);
        if (kind == VEMO_EVENT_SCAN_ANSWER) {
            ++g_pending.answers;
        } else if (g_pending.others.size() < kMaxPendingOthers) {
            g_pending.others.push_back({kind, mac != nullptr ? *mac : MacAddress{}});
        } else {
            return;
        }
    }
    g_eventArrived.notify_one();
}

// Every event raised since the last call, waiting for the first until
// deadline; none once deadline has passed, however many wait, so a flood
// can't hold a command past its time. Taken all at once, so the receive
// thread, which raises them under the engine lock, never waits for this
// thread between two answers of a burst.
PendingEvents NextEvents(std::chrono::steady_clock::time_point deadline) {
    PendingEvents events;
    std::unique_lock lock(g_eventMutex);
    const bool arrived =
        g_eventArrived.wait_until(lock, deadline, [] { return !g_pending.Empty(); });
    if (arrived && std::chrono::steady_clock::now() < deadline) std::swap(events, g_pending);
    return events;
}

int CompareByCollation(std::string_view a, std::string_view b) {
    return std::strcoll(std::string(a).c_str(), std::string(b).c_str());
}

}  // namespace

std::string FindCliLibrary() { return ResolveLibraryPath(); }

std::optional<AdapterSettings> SelectAdapters(const std::vector<std::string>& wanted,
                                              std::string& error) {
    AdapterSettings all;
    if (!BuildAdapterList(all)) {
        error = text::kNoAdapterList.english;
        return std::nullopt;
    }
    if (wanted.empty()) return all;

    AdapterSettings chosen;
    std::vector<std::uint32_t> picked;
    for (const std::string& name : wanted) {
        std::optional<std::uint32_t> match;
        for (std::uint32_t i = 0; i < all.adapterCount && !match; ++i) {
            if (all.adapters[i].description == name || all.adapters[i].address == name) match = i;
        }
        if (!match) {
            error = "no adapter is named or has the address '" + name + "'; adapters:";
            for (std::uint32_t i = 0; i < all.adapterCount; ++i) {
                error += " " + all.adapters[i].description + " (" + all.adapters[i].address + ")";
            }
            if (all.adapterCount == 0) error += " none with an IPv4 address";
            // lo has an address too, and is the first a user tries.
            error += " (a loopback adapter is never used)";
            return std::nullopt;
        }
        if (std::find(picked.begin(), picked.end(), *match) != picked.end()) continue;
        picked.push_back(*match);
        chosen.adapters[chosen.adapterCount++] = all.adapters[*match];
    }
    return chosen;
}

LibrarySession::~LibrarySession() {
    if (!bound_) return;
    library_.registerCallBack(nullptr);
    UnbindLibrary(library_);
    std::lock_guard lock(g_eventMutex);
    g_pending = {};
}

bool LibrarySession::Open(const AdapterSettings& adapters, std::string& error,
                          std::vector<std::string>& warnings) {
    const std::string path = FindCliLibrary();
    if (path.empty()) {
        error = std::string(kLibraryFileName) +
                " was found neither beside this program, nor in the library folder of its "
                "installation, nor in " FL_CLI_INSTALL_LIBDIR;
        return false;
    }
    if (!CheckLibraryVersion(path)) {
        char version[256] = "unreadable";
        (void)ReadLibraryFileVersion(path, version);
        error = path + " has version " + version + "; version 2.1 is needed";
        return false;
    }
    if (!BindLibrary(path, library_)) {
        error = "can't load " + path + " or it lacks an entry point";
        return false;
    }
    bound_ = true;

    const AdapterChoiceOutcome outcome = ApplyAdapterChoice(adapters, library_.setNetworkDevice);
    for (const std::string& line : DescribeFailedAdapters(adapters, outcome, ProbeAdapterTrouble)) {
        warnings.push_back("can't use adapter " + line);
    }
    adaptersFailed_ = !outcome.failed.empty();
    // With no adapter listed the library keeps the endpoint it opened at load.
    const bool anyOpened =
        adapters.adapterCount == 0 || outcome.failed.size() < adapters.adapterCount;
    if (!anyOpened) {
        error = "no endpoint could be opened on UDP port 3250 (is another program, such as " +
                std::string(text::kProgramName) + ", using it?)";
        return false;
    }
    library_.registerCallBack(OnModuleEvent);
    if (library_.start() != 1) {
        error = "the library's engine could not be started";
        return false;
    }
    if (library_.getReceiveBufferSize != nullptr) {
        const std::int32_t granted = library_.getReceiveBufferSize();
        if (ReceiveBufferTooSmall(granted))
            warnings.push_back(ReceiveBufferWarning(granted).English());
    }
    return true;
}

std::vector<ListedModule> LibrarySession::Scan(std::chrono::milliseconds timeout,
                                               const ScanEnd& end) {
    ModuleTable table(CompareByCollation);
    CollectAnswers(table, timeout, CollectEnd{nullptr, {}, end});
    return ListInExportOrder(table.Records());
}

std::optional<ListedModule> LibrarySession::FindModule(const MacAddress& mac,
                                                       std::chrono::milliseconds timeout) {
    return ScanForModule(mac, timeout, {}, {}).module;
}

LibrarySession::ModuleScan LibrarySession::ScanForModule(
    const MacAddress& mac, std::chrono::milliseconds timeout,
    const std::function<bool(const ScanResponse&)>& wholeWindow, const ScanEnd& end) {
    ModuleTable table(CompareByCollation);
    ModuleScan scan;
    if (!CollectAnswers(table, timeout, CollectEnd{&mac, wholeWindow, end}, &scan.answersOfModule))
        return scan;
    for (ListedModule& module : ListInExportOrder(table.Records())) {
        if (SameMac(module.record.mac, mac)) scan.module = module;
        scan.listed.push_back(module.record);
    }
    return scan;
}

bool LibrarySession::ProvedWithSeed(const MacAddress& mac) const {
    return provedWithSeed_.Contains(mac);
}

bool LibrarySession::CollectAnswers(ModuleTable& table, std::chrono::milliseconds timeout,
                                    const CollectEnd& end, std::size_t* untilAnswers) {
    const MacAddress* until = end.until;
    DropEvents();
    const std::optional<std::uint64_t> dropsBefore = ReadUdpReceiveBufferErrors();
    library_.sendModuleScan();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Only taken while answers arrive, and listed once they stopped: at
    // normal priority the scheduler may put this thread on the receive
    // thread's core, and listing a burst of 20,000 as it came kept the
    // receive thread off it long enough for a stock-sized socket buffer to
    // overflow. A deque, as a vector grown to 9 MB for 20,000 records copied
    // and faulted in its memory in one go.
    std::deque<ScanResponse> taken;
    // Whether taken holds an answer of a MAC with a seed, for each MAC it
    // holds. A MAC's later answers are dropped as they come, but for its
    // first one with a seed (ProvedWithSeed must learn of it), and so is a
    // new MAC once the list is full: a host repeating answers costs neither
    // memory nor listing time.
    std::unordered_map<std::uint64_t, bool> seedHeld;
    listCut_ = false;
    bool found = false;
    bool wholeWindow = false;
    const auto take = [&](const ScanResponse& record) {
        if (record.mac_valid != 1) return;
        const bool ofUntil = until != nullptr && SameMac(record.mac, *until);
        if (ofUntil && untilAnswers != nullptr) ++*untilAnswers;
        const bool seeded = record.seed_valid == 1;
        const auto held = seedHeld.find(MacKey(record.mac));
        if (held == seedHeld.end()) {
            if (seedHeld.size() >= kMaxListedModules) {
                listCut_ = true;
                return;
            }
            seedHeld.emplace(MacKey(record.mac), seeded);
        } else if (seeded && !held->second) {
            held->second = true;
        } else {
            return;
        }
        taken.push_back(record);
        if (ofUntil && !found) {
            found = true;
            wholeWindow = end.wholeWindow && end.wholeWindow(record);
        }
    };
    // A scan for one module ends by expect or settle only once it answered.
    const auto scanEndCounts = [&] { return until == nullptr || found; };
    const auto done = [&] {
        if (found && !wholeWindow) return true;
        return scanEndCounts() && end.scan.expect != 0 && seedHeld.size() >= end.scan.expect;
    };
    auto lastAnswer = std::chrono::steady_clock::now();
    const auto waitUntil = [&] {
        if (end.scan.settle.count() == 0 || !scanEndCounts() || taken.empty()) return deadline;
        return std::min(deadline, lastAnswer + end.scan.settle);
    };
    for (PendingEvents events; !done() && !(events = NextEvents(waitUntil())).Empty();) {
        // One record per scan-answer event, in the order of the events; the
        // answers after the one looked for are taken all the same.
        TakeRecords(events.answers, deadline, take);
        if (events.answers != 0) lastAnswer = std::chrono::steady_clock::now();
    }
    const std::optional<std::uint64_t> dropsAfter = ReadUdpReceiveBufferErrors();
    droppedDuringScan_ =
        dropsBefore && dropsAfter && *dropsAfter > *dropsBefore ? *dropsAfter - *dropsBefore : 0;
    bool listed = false;
    for (const ScanResponse& record : taken) {
        if (record.mac_valid == 1 && record.seed_valid == 1) provedWithSeed_.Insert(record.mac);
        const bool added = table.AddModuleAnswer(record);
        listed = listed || (added && until != nullptr && SameMac(record.mac, *until));
    }
    return listed;
}

std::optional<int> LibrarySession::Configure(ConfigureRequest& request,
                                             std::chrono::milliseconds timeout, bool& sent) {
    const MacAddress pendingMac = request.mac;
    DropEvents();
    sent = library_.sendConfigure(&request) == 1;
    WipeRequest(request);
    if (!sent) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::optional<int> answer;
    answersAfterOutcome_.clear();
    for (PendingEvents events; !answer && !(events = NextEvents(deadline)).Empty();) {
        TakeRecords(events.answers, deadline, [](const ScanResponse&) {});
        for (const Event& event : events.others) {
            // Only the answer of the module asked counts, as in the tool.
            if (!SameMac(event.mac, pendingMac)) continue;
            if (answer) {
                answersAfterOutcome_.push_back(event.kind);
            } else {
                answer = event.kind;
            }
        }
    }
    return answer;
}

std::optional<int> LibrarySession::ContradictingAnswer(
    const MacAddress& mac, int answer, std::chrono::milliseconds grace, bool suspect,
    std::chrono::steady_clock::time_point deadline) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return std::nullopt;
    AnswerContradiction watch(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now));
    watch.Ended(mac, answer, now);
    // A second answer of the module, whatever it says, shows that more than
    // one host may answer in its name: then the whole window is watched.
    bool watchWindow = suspect || !answersAfterOutcome_.empty();
    for (const int kind : std::exchange(answersAfterOutcome_, {})) {
        if (watch.Contradicts(mac, kind, now)) return kind;
    }
    const auto graceEnd = std::min(deadline, now + grace);
    for (PendingEvents events; !(events = NextEvents(watchWindow ? deadline : graceEnd)).Empty();) {
        TakeRecords(events.answers, deadline, [](const ScanResponse&) {});
        for (const Event& event : events.others) {
            if (!SameMac(event.mac, mac)) continue;
            watchWindow = true;
            if (watch.Contradicts(event.mac, event.kind, std::chrono::steady_clock::now())) {
                return event.kind;
            }
        }
    }
    return std::nullopt;
}

bool LibrarySession::Wink(const MacAddress& mac) { return library_.sendWink(&mac) == 1; }

void LibrarySession::TakeRecords(std::uint64_t events,
                                 std::chrono::steady_clock::time_point deadline,
                                 const std::function<void(const ScanResponse&)>& use) {
    std::uint64_t done = 0;
    for (std::uint64_t looks = 0; done < events; ++looks) {
        if (looks % kTakesPerClockLook == 0 && std::chrono::steady_clock::now() >= deadline) {
            std::lock_guard lock(g_eventMutex);
            g_pending.answers += events - done;
            return;
        }
        ScanResponse record;
        const bool taken = library_.getResponse(&record) == 1;
        if (staleRecords_ > 0) {
            --staleRecords_;
            continue;
        }
        ++done;
        if (taken) use(record);
    }
}

void LibrarySession::DropEvents() {
    std::lock_guard lock(g_eventMutex);
    staleRecords_ += std::exchange(g_pending, {}).answers;
}

}  // namespace fl::cli
