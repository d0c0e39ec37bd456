// The exit statuses of vemo, one per outcome a script may want to tell apart.
#pragma once

namespace fl::cli {

enum ExitCode : int {
    kExitOk = 0,
    kExitNoModule = 1,  // scan: no module answered
    kExitUsage = 2,     // bad arguments or input, or the set-up failed
    kExitNotFound = 3,  // the module named did not answer the scan
    kExitInvalidPassword = 4,
    kExitInvalidConfiguration = 5,
    kExitNoAnswer = 6,        // the module did not answer the request in time
    kExitAnswersDropped = 7,  // scan: the kernel dropped answers, the list may lack modules
    kExitRefused = 9,         // configure: a check before sending warned, --force not given
};

}  // namespace fl::cli
