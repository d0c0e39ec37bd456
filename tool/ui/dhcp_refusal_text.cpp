/*
 * Builds one translated line out of two nested messages: ReasonMessage picks the catalog text for
 * why the server refused and fills in the addresses, and DhcpRefusalText puts that reason after
 * the client it concerns. Neither keeps any state between calls.
 */
#include "ui/dhcp_refusal_text.h"

#include "core/message.h"
#include "core/strings.h"
#include "ui/translated.h"

namespace fl {
namespace {

Message ReasonMessage(const DhcpRefusal& refusal) {
    const std::string asked = FormatDhcpAddress(refusal.asked);
    const std::string given = FormatDhcpAddress(refusal.given);
    const std::string holder = FormatDhcpClient(refusal.holder);
    switch (refusal.why) {
        case DhcpRefusalReason::EveryAddressTaken:
            return Message(text::kDhcpEveryAddressTaken);
        case DhcpRefusalReason::AskedForAnother:
            // std::move makes the chain's result an rvalue, so the finished Message can be moved
            // out rather than copied.
            return std::move(Message(text::kDhcpAskedForAnother).Verbatim(asked).Verbatim(given));
        case DhcpRefusalReason::AskedForNetwork:
            return std::move(Message(text::kDhcpAskedForNetwork).Verbatim(asked).Verbatim(given));
        case DhcpRefusalReason::AskedForBroadcast:
            return std::move(Message(text::kDhcpAskedForBroadcast).Verbatim(asked).Verbatim(given));
        case DhcpRefusalReason::AskedForServers:
            return std::move(Message(text::kDhcpAskedForServers).Verbatim(asked).Verbatim(given));
        case DhcpRefusalReason::AskedForDeclined:
            // This reason and the two below also concern a holder, whose text goes between the
            // asked and the given address; the calls must keep that order.
            return std::move(Message(text::kDhcpAskedForDeclined)
                                 .Verbatim(asked)
                                 .Verbatim(holder)
                                 .Verbatim(given));
        case DhcpRefusalReason::AskedForLeased:
            return std::move(Message(text::kDhcpAskedForLeased)
                                 .Verbatim(asked)
                                 .Verbatim(holder)
                                 .Verbatim(given));
        case DhcpRefusalReason::AskedForOffered:
            return std::move(Message(text::kDhcpAskedForOffered)
                                 .Verbatim(asked)
                                 .Verbatim(holder)
                                 .Verbatim(given));
    }
    // Reached only when why holds none of the values listed above; the fallback is the one reason
    // that needs no address filled in.
    return Message(text::kDhcpEveryAddressTaken);
}

}  // namespace

QString DhcpRefusalText(const DhcpRefusal& refusal) {
    return Translated(Message(text::kDhcpNoAddress)
                          .Verbatim(FormatDhcpClient(refusal.client))
                          .Sentence(ReasonMessage(refusal)));
}

}  // namespace fl
