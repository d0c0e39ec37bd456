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

    // One scan: every module that answered within timeout, one per MAC (the
    // first answer wins), ordered by IP address, then by MAC; at most
    // kMaxListedModules of them.
    std::vector<ListedModule> Scan(std::chrono::milliseconds timeout);
    // True when the last scan (Scan or FindModule) left modules out because
    // the list was full.
    [[nodiscard]] bool ListCut() const { return listCut_; }

    // One scan that ends as soon as the module of mac answered (its first
    // answer is the one the scan would keep): that answer, or nothing when it
    // did not answer within timeout.
    std::optional<ListedModule> FindModule(const MacAddress& mac,
                                           std::chrono::milliseconds timeout);

    // Sends the request and waits for the module's answer to it: the event
    // kind (reconfigured, invalid password, invalid configuration), or nothing
    // when none came within timeout. False in sent when the library refused to
    // send it (a value too long for the request). The request, which holds the
    // password values, is wiped as soon as the library took it, before the wait.
    std::optional<int> Configure(ConfigureRequest& request, std::chrono::milliseconds timeout,
                                 bool& sent);

    // After Configure gave answer for the module of mac: the kind of the first
    // later answer of that module that says otherwise, taken until deadline
    // (the end of the request's answer window); nothing when none came.
    std::optional<int> ContradictingAnswer(const MacAddress& mac, int answer,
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
    // Sends a scan and adds the answers to table until timeout, or until the
    // answer of the module until names was added (then true). Ends at its
    // deadline even while answers keep coming.
    bool CollectAnswers(ModuleTable& table, std::chrono::milliseconds timeout,
                        const MacAddress* until);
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
};

}  // namespace fl::cli
