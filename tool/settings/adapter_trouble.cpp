/*
 * Explains failed endpoints by trying the bind again and reading the system's error, then words
 * the result for the user. FailedAdapterLines runs the probe once per failed adapter and serves
 * both reports: one repeats the port hint in each line it concerns, the other adds it once at the
 * end. ScannedAdapters gives the other side, the adapters still in use, and needs no probe. The
 * positions in the outcome index settings.adapters, so both must come from the same list.
 */
#include "settings/adapter_trouble.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/strings.h"
#include "vemo/vemo.h"

#ifndef SO_BINDTOIFINDEX
// Lets the file build with headers that lack the name. A kernel without the option refuses it at
// run time, and the probe then answers Unknown.
#define SO_BINDTOIFINDEX 62
#endif

namespace fl {
namespace {

// The index of the interface that holds address; 0 when none does. For an
// alias address the system names its label ("eth0:1"), which is no device
// name: the device is the part before the colon.
unsigned int InterfaceHolding(in_addr address) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return 0;
    unsigned int index = 0;
    // Stops at the first device found. When an entry with the right address has a name that gives
    // no index, the search goes on with the next entry.
    for (const ifaddrs* entry = list; entry != nullptr && index == 0; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
        if (entry->ifa_name == nullptr) continue;
        sockaddr_in held{};
        std::memcpy(&held, entry->ifa_addr, sizeof held);
        if (held.sin_addr.s_addr != address.s_addr) continue;
        const std::string name = entry->ifa_name;
        index = if_nametoindex(name.c_str());
        // The full name is tried first; for "eth0:1" the second try asks for "eth0".
        if (index == 0 && name.find(':') != std::string::npos) {
            index = if_nametoindex(name.substr(0, name.find(':')).c_str());
        }
    }
    freeifaddrs(list);
    return index;
}

// hint: whether a port in use is followed by the hint at who may hold it.
Message TroubleText(const AdapterEntry& adapter, AdapterTrouble trouble, bool hint) {
    switch (trouble) {
        case AdapterTrouble::PortInUse:
            return std::move(Message(hint ? text::kPortInUseWithHint : text::kPortInUse)
                                 .Verbatim(adapter.address));
        case AdapterTrouble::AddressGone:
            return std::move(Message(text::kAddressGone).Verbatim(adapter.address));
        case AdapterTrouble::Unknown:
            // Leaves the switch for the general text below, which names no cause.
            break;
    }
    return Message(text::kEndpointFailed);
}

}  // namespace

AdapterTrouble ProbeAdapterTrouble(const std::string& address) {
    in_addr local{};
    // Text that isn't an IPv4 address can't be held by an interface, so it counts as gone.
    if (inet_aton(address.c_str(), &local) == 0) return AdapterTrouble::AddressGone;
    const unsigned int index = InterfaceHolding(local);
    if (index == 0) return AdapterTrouble::AddressGone;
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return AdapterTrouble::Unknown;
    const int device = static_cast<int>(index);
    AdapterTrouble trouble = AdapterTrouble::Unknown;
    // Must come before bind, because the kernel judges a port conflict at bind time by device as
    // well as by address. If the socket can't be tied to the device, no bind is tried and the
    // answer stays Unknown.
    if (setsockopt(fd, SOL_SOCKET, SO_BINDTOIFINDEX, &device, sizeof device) == 0) {
        sockaddr_in bound{};
        bound.sin_family = AF_INET;
        bound.sin_port = htons(VEMO_PORT);
        bound.sin_addr = local;
        // No address reuse is requested, so a socket already holding the port on this address or
        // device makes the bind fail.
        if (bind(fd, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0) {
            // errno is read before close, which could overwrite it. Errors other than these two
            // leave the answer at Unknown.
            if (errno == EADDRINUSE) trouble = AdapterTrouble::PortInUse;
            if (errno == EADDRNOTAVAIL) trouble = AdapterTrouble::AddressGone;
        }
    }
    // Closing gives the port back at once, so the probe itself doesn't block a later attempt to
    // open the endpoint.
    close(fd);
    return trouble;
}

namespace {

// One line per failed adapter; portInUse tells whether any held the port.
std::vector<Message> FailedAdapterLines(const AdapterSettings& settings,
                                        const AdapterChoiceOutcome& outcome,
                                        const AdapterTroubleProbe& probe, bool hintEach,
                                        bool& portInUse) {
    std::vector<Message> lines;
    // Reset here, so the flag speaks only of this call whatever the caller passed in.
    portInUse = false;
    for (std::uint32_t index : outcome.failed) {
        // Guards the array access below; a position outside the array is neither probed nor
        // reported.
        if (index >= kMaxAdapters) continue;
        const AdapterEntry& adapter = settings.adapters[index];
        const AdapterTrouble trouble = probe(adapter.address);
        portInUse = portInUse || trouble == AdapterTrouble::PortInUse;
        lines.push_back(std::move(Message(text::kUnusableAdapterLine)
                                      .Verbatim(adapter.description)
                                      .Verbatim(adapter.address)
                                      .Sentence(TroubleText(adapter, trouble, hintEach))));
    }
    return lines;
}

}  // namespace

std::vector<std::string> DescribeFailedAdapters(const AdapterSettings& settings,
                                                const AdapterChoiceOutcome& outcome,
                                                const AdapterTroubleProbe& probe) {
    bool portInUse = false;
    std::vector<std::string> lines;
    // Each line carries its own hint here, so the flag is not looked at afterwards.
    for (const Message& line : FailedAdapterLines(settings, outcome, probe, true, portInUse)) {
        lines.push_back(line.English());
    }
    return lines;
}

std::vector<Message> ScannedAdapters(const AdapterSettings& settings,
                                     const AdapterChoiceOutcome& outcome) {
    std::vector<Message> scanned;
    if (outcome.chosenAdapterMissing) return scanned;
    const auto failed = [&outcome](std::uint32_t index) {
        return std::find(outcome.failed.begin(), outcome.failed.end(), index) !=
               outcome.failed.end();
    };
    const std::uint32_t count = std::min<std::uint32_t>(settings.adapterCount, kMaxAdapters);
    for (std::uint32_t index = 0; index < count; ++index) {
        // With entry 2 chosen out of 4, entries 0, 1 and 3 are skipped. A negative index turns
        // into a huge unsigned number that matches no entry, so the result is empty.
        if (settings.useSpecificAdapter &&
            index != static_cast<std::uint32_t>(settings.adapterIndex))
            continue;
        if (failed(index)) continue;
        const AdapterEntry& adapter = settings.adapters[index];
        scanned.push_back(std::move(Message(text::kNameWithDetail)
                                        .Verbatim(adapter.description)
                                        .Verbatim(adapter.address)));
    }
    return scanned;
}

std::vector<Message> AdapterChoiceMessage(const AdapterSettings& settings,
                                          const AdapterChoiceOutcome& outcome,
                                          const AdapterTroubleProbe& probe) {
    // Answered before any probing, since there is no adapter to ask about.
    if (outcome.chosenAdapterMissing) return {Message(text::kNoAdapterToScan)};
    bool portInUse = false;
    std::vector<Message> lines = FailedAdapterLines(settings, outcome, probe, false, portInUse);
    if (lines.empty()) return {};
    // The heading goes in last, once it is known that there are lines for it to stand above.
    lines.insert(lines.begin(), Message(text::kAdaptersUnusable));
    // Once, however many adapters it concerns.
    if (portInUse) lines.push_back(Message(text::kPortInUseHint));
    return lines;
}

}  // namespace fl
