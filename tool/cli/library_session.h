// The discovery library as vemo uses it: bound through the tool's binding,
// endpoints opened by the tool's adapter choice, and the events the library
// raises on its own thread handed to the command's thread through a queue.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/mac_set.h"
#include "core/module_cells.h"
#include "core/module_export.h"
#include "platform/library_binding.h"
#include "settings/adapter_settings.h"
#include "vemo/vemo.h"

namespace fl {
class ModuleTable;
}

namespace fl::cli {

// libvemo.so.2 beside the executable, then in the library folder of the
// install the executable belongs to (so an unpacked package works where it
// lies), then in the library folder it was built for. Empty when none has it.
std::string FindCliLibrary();

// The adapters to broadcast from: every adapter when wanted is empty, as the
// tool does without a settings file; otherwise those named by interface name
// or address, in the order given. Nothing, with the reason in error, when a
// name matches no adapter or the system's list can't be had.
std::optional<AdapterSettings> SelectAdapters(const std::vector<std::string>& wanted,
                                              std::string& error);

// What may end a scan before its timeout.
struct ScanEnd {
    // Once this many modules (distinct MACs) answered; 0: never.
    std::size_t expect = 0;
    // Once no answer came for this long after the last one; 0: never.
    // Before the first answer only the timeout counts.
    std::chrono::milliseconds settle{0};
};

class LibrarySession {
  public:
    // library: bound by Open and emptied when the session ends; it must
    // outlive the session.
    explicit LibrarySession(LibraryBinding& library) : library_(library) {}
    ~LibrarySession();
    LibrarySession(const LibrarySession&) = delete;
    LibrarySession& operator=(const LibrarySession&) = delete;

    // Finds, checks and binds the library, opens the endpoints of adapters and
    // starts the engine. False with the reason in error; warnings name the
    // adapters whose endpoint could not be opened, and what stood in the way,
    // and say when the kernel granted too small a receive buffer.
    bool Open(const AdapterSettings& adapters, std::string& error,
              std::vector<std::string>& warnings);
    // True when Open could not use every adapter: modules may be missing.
    [[nodiscard]] bool AdaptersFailed() const { return adaptersFailed_; }

    // One scan: every module that answered within timeout (or until end said
    // so), one per MAC (the first answer wins), ordered by IP address, then
    // by MAC; at most kMaxListedModules of them.
    std::vector<ListedModule> Scan(std::chrono::milliseconds timeout, const ScanEnd& end = {});
    // True when the last scan (Scan or FindModule) left modules out because
    // the list was full.
    [[nodiscard]] bool ListCut() const { return listCut_; }

    // One scan that ends as soon as the module of mac answered (its first
    // answer is the one the scan would keep): that answer, or nothing when it
    // did not answer within timeout.
    std::optional<ListedModule> FindModule(const MacAddress& mac,
                                           std::chrono::milliseconds timeout);

    // One scan for the module of mac, with what the checks before a change
    // need from it.
    struct ModuleScan {
        // Its first answer; nothing when it did not answer within timeout.
        std::optional<ListedModule> module;
        // Every module listed, the one of mac among them, in the order of Scan.
        std::vector<ScanResponse> listed;
        // How many answers carrying mac were taken, repeats included: more
        // than one means a second host may be answering in its name.
        std::size_t answersOfModule = 0;
    };
    // Ends as soon as the module of mac answered, unless wholeWindow, given
    // that answer, asks for every answer: then at timeout, or once the
    // module answered, when end says so.
    ModuleScan ScanForModule(const MacAddress& mac, std::chrono::milliseconds timeout,
                             const std::function<bool(const ScanResponse&)>& wholeWindow,
                             const ScanEnd& end);

    // Sends the request and waits for the module's answer to it: the event
    // kind (reconfigured, invalid password, invalid configuration), or nothing
    // when none came within timeout. False in sent when the library refused to
    // send it (a value too long for the request). The request, which holds the
    // password values, is wiped as soon as the library took it, before the wait.
    std::optional<int> Configure(ConfigureRequest& request, std::chrono::milliseconds timeout,
                                 bool& sent);

    // After Configure gave answer for the module of mac: the kind of the first
    // later answer of that module that says otherwise, taken until grace has
    // passed, or until deadline (the end of the request's answer window) once
    // suspect or once a second answer of that module came: nothing when none
    // came.
    std::optional<int> ContradictingAnswer(const MacAddress& mac, int answer,
                                           std::chrono::milliseconds grace, bool suspect,
                                           std::chrono::steady_clock::time_point deadline);

    bool Wink(const MacAddress& mac);

    // How many datagrams the kernel dropped for a full receive buffer in this
    // network namespace during the last scan (0 when it can't tell): answers
    // that never reached the library, so the list may lack modules.
    std::uint64_t DroppedDuringLastScan() const { return droppedDuringScan_; }
    // Whether any answer this session took came from mac with a seed, the
    // answers a scan did not keep (a second one of a MAC) included.
    [[nodiscard]] bool ProvedWithSeed(const MacAddress& mac) const;

  private:
    // When CollectAnswers ends before its timeout.
    struct CollectEnd {
        // Once the module of until answered, unless wholeWindow (when set)
        // gives true for its answer.
        const MacAddress* until = nullptr;
        std::function<bool(const ScanResponse&)> wholeWindow;
        ScanEnd scan;
    };
    // Sends a scan and adds the answers to table until timeout, or until end
    // says so; true when the answer of the module end.until names was added.
    // Counts the answers carrying that MAC in untilAnswers. Ends at its
    // deadline even while answers keep coming.
    bool CollectAnswers(ModuleTable& table, std::chrono::milliseconds timeout,
                        const CollectEnd& end, std::size_t* untilAnswers = nullptr);
    // Takes the record of each of events scan-answer events, in order, after
    // the stale records before them, and hands it to use, until deadline has
    // passed; the events whose records were not taken are put back for the
    // next DropEvents.
    void TakeRecords(std::uint64_t events, std::chrono::steady_clock::time_point deadline,
                     const std::function<void(const ScanResponse&)>& use);
    // Forgets the events raised so far; their answers, still queued, become
    // stale records that the next takes skip, so that each later scan-answer
    // event still finds its own answer. Skipped rather than taken here: under
    // a flood taking them could outlast any timeout.
    void DropEvents();

    LibraryBinding& library_;
    bool bound_ = false;
    std::uint64_t droppedDuringScan_ = 0;
    MacSet provedWithSeed_;
    // Queued answers of forgotten events, still to be taken before the next event's.
    std::uint64_t staleRecords_ = 0;
    bool adaptersFailed_ = false;
    bool listCut_ = false;
    // The kinds of the answers of the module asked that came with the
    // outcome Configure gave, after it: for ContradictingAnswer.
    std::vector<int> answersAfterOutcome_;
};

}  // namespace fl::cli
