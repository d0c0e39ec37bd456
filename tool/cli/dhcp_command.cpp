#include <net/if.h>
#include <pthread.h>
#include <signal.h>

#include <cstdio>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/terminal_safe.h"
#include "core/module_cells.h"
#include "core/strings.h"
#include "dhcp/dhcp_decision.h"
#include "dhcp/dhcp_message.h"
#include "dhcp/dhcp_responder.h"

namespace fl::cli {
namespace {

constexpr const char* kCommand = "dhcp";

const char* MessageTypeName(std::uint8_t type) {
    switch (type) {
        case kDhcpOffer:
            return "DHCPOFFER";
        case kDhcpAck:
            return "DHCPACK";
        case kDhcpNak:
            return "DHCPNAK";
        default:
            return "reply";
    }
}

// One line per reply: its type, the address given and the client's MAC.
void LogReply(const std::array<std::uint8_t, kDhcpReplySize>& reply, int interfaceIndex,
              bool sent) {
    DhcpMessage message;
    if (!DecodeDhcpMessage(reply.data(), reply.size(), message)) return;
    MacAddress client{};
    // The hardware address field of a DHCP message has room for 16 bytes; an Ethernet address
    // fills the first six.
    std::copy_n(message.chaddr.begin(), 6, client.bytes);
    // The question mark is what the log shows when interfaceIndex is 0 or negative and no name is
    // looked up.
    char interfaceName[IF_NAMESIZE] = "?";
    if (interfaceIndex > 0) {
        (void)if_indextoname(static_cast<unsigned>(interfaceIndex), interfaceName);
    }
    const auto& a = message.yiaddr;
    std::fprintf(stderr, "vemo dhcp: %s %u.%u.%u.%u to %s on %s%s\n",
                 MessageTypeName(message.messageType.value), a[0], a[1], a[2], a[3],
                 FormatMac(client).c_str(), TerminalSafe(interfaceName).c_str(),
                 sent ? "" : " (send failed)");
}

// One line per module that asked and was given no address.
void LogRefusal(const DhcpRefusal& refusal) {
    std::fprintf(stderr, "vemo dhcp: %s\n", DescribeDhcpRefusal(refusal).c_str());
}

// The interface of an adapter given by name or address.
std::optional<std::string> InterfaceOf(const std::string& adapter) {
    std::string error;
    const std::optional<AdapterSettings> chosen = SelectAdapters({adapter}, error);
    if (!chosen) {
        Complain(kCommand, error);
        return std::nullopt;
    }
    // One name was asked for, so success means exactly one adapter, at index 0. Given an IPv4
    // address, this still returns the interface name, which is what SetInterface gets.
    return chosen->adapters[0].description;
}

}  // namespace

int RunDhcp(const std::vector<std::string>& args) {
    std::vector<OptionSpec> specs = {{"adapter", true}, {"help", false}, {"version", false}};
    SplitArguments split;
    CommonOptions common;
    if (auto done = ParseCommandOptions(kCommand, DhcpHelp(), args, specs, split, common))
        return *done;
    if (!split.positional.empty()) {
        Complain(kCommand, "unexpected argument '" + split.positional.front() + "'");
        return kExitUsage;
    }
    if (common.adapters.size() > 1) {
        Complain(kCommand, "give --adapter at most once");
        return kExitUsage;
    }
    std::string interface;
    if (!common.adapters.empty()) {
        const std::optional<std::string> found = InterfaceOf(common.adapters.front());
        if (!found) return kExitUsage;
        interface = *found;
    }

    // The signals that end the responder are taken by sigwait alone; the
    // worker thread starts with them blocked too.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGINT);
    sigaddset(&endSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);

    DhcpResponder responder;
    responder.SetInterface(interface);
    responder.SetReplyObserver(LogReply);
    responder.SetRefusalObserver(LogRefusal);
    if (!responder.Start()) {
        responder.Stop();
        Complain(kCommand, std::string(text::kDhcpInitFailed.english) +
                               ": UDP port 67 can't be had (it needs root or the capability "
                               "cap_net_bind_service, and no other DHCP server may hold it)");
        return kExitUsage;
    }
    const auto& prefix = DhcpVendorPrefix();
    std::fprintf(stderr,
                 "vemo dhcp: answering clients %02X-%02X-%02X-... with 10.200.1.n on %s; "
                 "Ctrl-C ends\n",
                 prefix[0], prefix[1], prefix[2],
                 interface.empty() ? "every adapter" : TerminalSafe(interface).c_str());
    int received = 0;
    sigwait(&endSignals, &received);
    responder.Stop();
    std::fprintf(stderr, "vemo dhcp: stopped\n");
    return kExitOk;
}

}  // namespace fl::cli
