#include "core/window_notices.h"

namespace fl {

std::string NameModule(const NoticeModule& module) {
    std::string details;
    for (const std::string* part : {&module.mac, &module.ip}) {
        if (part->empty() || (part == &module.mac && module.hostname.empty())) continue;
        details += (details.empty() ? "" : ", ") + *part;
    }
    const std::string& lead = module.hostname.empty() ? module.mac : module.hostname;
    if (details.empty()) return lead;
    return lead + " (" + details + ")";
}

std::string PendingRequestNotice(const NoticeModule& module, int secondsLeft) {
    return "Waiting for " + NameModule(module) + " to answer the configure request: " +
           std::to_string(secondsLeft < 0 ? 0 : secondsLeft) + " s left.";
}

std::string NoAnswerNotice(const NoticeModule& module, int waitSeconds) {
    return NameModule(module) + " did not answer the configure request within " +
           std::to_string(waitSeconds) +
           " s. Check that the module is powered and connected, and that its network is "
           "reached through the adapter chosen in Settings; then press Scan to see what it holds.";
}

std::string AnswerNotice(const NoticeModule& module, const std::string& outcome) {
    return NameModule(module) + " answered the configure request: " + outcome + ".";
}

std::string RefusedPasswordNotice(const NoticeModule& module) {
    return NameModule(module) +
           " refused the password. The values typed are kept: configure again to send them "
           "with the right password.";
}

std::string NotListedNotice(const NoticeModule& module) {
    return NameModule(module) +
           " is not listed any more. Press Scan; once it is listed again, configure it again "
           "with the values typed.";
}

std::string DroppedAnswersNotice(std::uint64_t dropped, std::int32_t granted) {
    std::string notice = "While the scan's answers arrived, the kernel dropped " +
                         std::to_string(dropped) + " UDP datagrams for a full receive buffer";
    if (granted > 0) notice += " (" + std::to_string(granted) + " bytes)";
    return notice +
           ": some modules may be missing. Raise the limit net.core.rmem_max, for example with "
           "\"sudo sysctl -w net.core.rmem_max=4194304\", and scan again.";
}

std::string EmptyTableHint(const std::vector<std::string>& scanned) {
    std::string hint = "No module has answered.";
    if (scanned.empty()) {
        hint += " No network adapter could be used for the scan.";
    } else {
        hint += " Scanned from: ";
        for (std::size_t i = 0; i < scanned.size(); ++i) hint += (i ? ", " : "") + scanned[i];
        hint += ".";
    }
    return hint +
           " Check the network cable and the adapter chosen in Settings, then press Scan to try "
           "again.";
}

}  // namespace fl
