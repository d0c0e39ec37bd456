// What the main window's notice line and its empty table tell the user: a
// configure request still waiting, one that got no answer, a scan whose
// answers the kernel dropped, and what to do when no module answered.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/message.h"

namespace fl {

// A module as a notice names it; empty parts are left out.
struct NoticeModule {
    std::string hostname;
    std::string mac;
    std::string ip;
};

// "line3 (02-1A-2B-3C-4D-5E, 192.168.0.20)", or the MAC first without a host name.
Message NameModule(const NoticeModule& module);

// While the request waits: who is waited for and how many seconds are left.
Message PendingRequestNotice(const NoticeModule& module, int secondsLeft);

// The request got no answer within waitSeconds: who, and what to check.
Message NoAnswerNotice(const NoticeModule& module, int waitSeconds);

// The module answered the request with outcome ("Reconfigured", ...); an
// outcome of the catalog is translated with the rest.
Message AnswerNotice(const NoticeModule& module, const std::string& outcome);

// The module refused the password: the values typed are kept for another try.
Message RefusedPasswordNotice(const NoticeModule& module);

// The values typed for the module are kept, but it is not listed any more.
Message NotListedNotice(const NoticeModule& module);

// dropped datagrams (more than 0) were lost for a full receive buffer while
// a scan's answers arrived; granted: the buffer's size, 0 when not known.
Message DroppedAnswersNotice(std::uint64_t dropped, std::int32_t granted);

// The empty table's hint; scanned: the adapters the scan went out from, as
// "eth0 (10.0.0.1)"; empty when none could be used.
Message EmptyTableHint(const std::vector<Message>& scanned);

}  // namespace fl
