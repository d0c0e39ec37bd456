// What the module commands share: their common options (--adapter,
// --timeout, --help, --version) and the steps before a request (bind the
// library, open the endpoints, scan).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/library_session.h"

namespace fl::cli {

inline constexpr std::chrono::milliseconds kDefaultTimeout{1000};
inline constexpr unsigned kMaxTimeoutMs = 600000;

struct CommonOptions {
    std::vector<std::string> adapters;
    std::chrono::milliseconds timeout = kDefaultTimeout;
};

// The specs of --adapter, --timeout, --help and --version, for a command's list.
std::vector<OptionSpec> CommonOptionSpecs();

// Splits args; prints the command's help or the version and gives kExitOk
// when asked, or complains and gives kExitUsage. Nothing when the command
// should go on with split and common.
std::optional<int> ParseCommandOptions(const char* command, const char* help,
                                       const std::vector<std::string>& args,
                                       const std::vector<OptionSpec>& specs, SplitArguments& split,
                                       CommonOptions& common);

// The specs of --expect and --settle, which end a scan before its timeout.
std::vector<OptionSpec> ScanEndSpecs();

// The scan's end from --expect and --settle in split; false after complaining.
bool ReadScanEnd(const char* command, const SplitArguments& split, ScanEnd& end);

// Binds the library and opens the endpoints of the chosen adapters; false after
// complaining.
bool OpenSession(const char* command, const CommonOptions& common, LibrarySession& session);

// The module of mac among the answers of one scan, or nothing after saying so.
std::optional<ListedModule> FindModule(const char* command, LibrarySession& session,
                                       const MacAddress& mac, std::chrono::milliseconds timeout);

}  // namespace fl::cli
