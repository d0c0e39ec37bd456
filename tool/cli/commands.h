// The commands of vemo. Each takes the arguments after its name and gives the
// program's exit status (see exit_codes.h); messages go to standard error,
// results to standard output.
#pragma once

#include <string>
#include <vector>

namespace fl::cli {

int RunScan(const std::vector<std::string>& args);
int RunConfigure(const std::vector<std::string>& args);
int RunWink(const std::vector<std::string>& args);
int RunDhcp(const std::vector<std::string>& args);
int RunHistory(const std::vector<std::string>& args);

// The help texts: the program's, and one per command.
const char* ProgramHelp();
const char* ScanHelp();
const char* ConfigureHelp();
const char* WinkHelp();
const char* DhcpHelp();
const char* HistoryHelp();

// "vemo VERSION (libvemo.so.2 VERSION loaded from PATH)": the project version
// and the version the library a command loads reports.
void PrintVersion();

// "vemo[ command]: message" on standard error.
void Complain(const char* command, const std::string& message);

}  // namespace fl::cli
