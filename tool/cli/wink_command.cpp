/*
 * Sends a wink to one module named by its MAC address. Control passes a row of gates, each with an
 * exit code of its own choosing: the options, exactly one argument, a strict MAC parse, an open
 * session and a module found within the timeout. Only then does the request go out.
 */
#include <cstdio>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/terminal_safe.h"
#include "core/module_cells.h"

namespace fl::cli {

int RunWink(const std::vector<std::string>& args) {
    SplitArguments split;
    CommonOptions common;
    if (auto done =
            ParseCommandOptions("wink", WinkHelp(), args, CommonOptionSpecs(), split, common)) {
        return *done;
    }
    // Too many arguments are refused like none: a MAC typed with blanks between its bytes arrives
    // as six.
    if (split.positional.size() != 1) {
        Complain("wink", "give one module's MAC address, like 02-1A-2B-3C-4D-5E");
        return kExitUsage;
    }
    const std::optional<MacAddress> mac = ParseMacArgumentStrict(split.positional.front());
    if (!mac) {
        Complain("wink",
                 "'" + split.positional.front() + "' is not a MAC address like 02-1A-2B-3C-4D-5E");
        return kExitUsage;
    }
    LibraryBinding library;
    LibrarySession session(library);
    if (!OpenSession("wink", common, session)) return kExitUsage;
    // Only a module that answers is asked, as the tool offers wink only on a listed row.
    if (!FindModule("wink", session, *mac, common.timeout)) return kExitNotFound;
    // Success means only that the request was sent; no answer is awaited, hence the wording of the
    // result.
    if (!session.Wink(*mac)) {
        Complain("wink", "the library could not send the wink");
        return kExitUsage;
    }
    WriteResult("Wink sent to " + FormatMac(*mac) + "\n");
    return kExitOk;
}

}  // namespace fl::cli
