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
    kExitNoAnswer = 6,  // the module did not answer the request in time
    // scan: the list may lack modules (it may even be empty): the kernel
    // dropped answers, an adapter could not be used, or more modules answered
    // than the list holds
    kExitIncomplete = 7,
    kExitFindings = 8,     // scan --check: something is wrong with at least one module
    kExitRefused = 9,      // configure: a check before sending warned, --force not given
    kExitPlanFailed = 10,  // configure --plan: a module was missing, refused or not reconfigured
};

}  // namespace fl::cli
