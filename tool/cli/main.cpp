// vemo: the command-line face of the discovery library, with the tool's rules.
#include <clocale>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/terminal_safe.h"

namespace {

int RunCommand(int argc, char** argv) {
    // Texts sort as the tool sorts them, in the user's collation.
    std::setlocale(LC_COLLATE, "");
    if (argc < 2) {
        std::fputs(fl::cli::ProgramHelp(), stderr);
        return fl::cli::kExitUsage;
    }
    const std::string_view command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "scan") return fl::cli::RunScan(args);
    if (command == "configure") return fl::cli::RunConfigure(args);
    if (command == "wink") return fl::cli::RunWink(args);
    if (command == "dhcp") return fl::cli::RunDhcp(args);
    if (command == "history") return fl::cli::RunHistory(args);
    if (command == "--help" || command == "help") {
        fl::cli::WriteResult(fl::cli::ProgramHelp());
        return fl::cli::kExitOk;
    }
    if (command == "--version") {
        fl::cli::PrintVersion();
        return fl::cli::kExitOk;
    }
    fl::cli::Complain(nullptr,
                      "unknown command '" + std::string(command) +
                          "' (commands: scan, configure, wink, dhcp, history; see vemo --help)");
    return fl::cli::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    const int status = RunCommand(argc, argv);
    // A result that did not reach its file or pipe is no success.
    if (!fl::cli::FinishOutput() && status == fl::cli::kExitOk) return fl::cli::kExitUsage;
    return status;
}
