// The simulator's command line and the optional file of differing modules.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "sim/module.h"

namespace fl::sim {

struct Options {
    std::size_t count = 1;
    std::vector<std::uint8_t> macPrefix{0x02, 0x1A, 0x2B, 0x3C};
    std::uint64_t macStart = 1;  // counter of the first module, in the bytes after the prefix
    Ipv4 ipBase = 0xC0A80014;    // 192.168.0.20
    Ipv4 mask = 0xFFFFFF00;
    Ipv4 gateway = 0xC0A80001;
    Ipv4 dns1 = 0xC0A80001;
    Ipv4 dns2 = 0;
    std::string hostnamePrefix = "module-";
    std::string type = "SIM-IO";
    std::string version = "2.05.3";
    bool dhcp = false;
    std::optional<std::string> password;
    std::string seed;
    bool randomSeed = false;
    bool noIp = false;
    unsigned answerDelayMs = 0;
    unsigned jitterMs = 0;
    bool stateJson = false;
    unsigned port = 3250;
    std::string modulesFile;
};

struct ShowHelp {};
struct OptionError {
    std::string message;
};
using ParsedOptions = std::variant<Options, ShowHelp, OptionError>;

ParsedOptions ParseOptions(int argc, char** argv);
std::string HelpText(const char* program);

// Random draws the modules need: a salt for a stored password, a seed.
struct RandomSource {
    std::function<std::string()> salt;
    std::function<std::string()> seed;
};

// Modules from the options: count modules with consecutive MACs, IPs and host
// names, or one module per line of the modules file. Fails with a message.
std::variant<std::vector<Module>, OptionError> BuildModules(const Options& options,
                                                            const RandomSource& random);

// One line of the modules file: blank-separated key=value items over the
// defaults that the command line gives the module of this index; "#" starts a
// comment line. Keys: mac ip sn gw dns1 dns2 dhcp hn type version password seed
// random-seed no-ip. password is the command line's, which the line may replace;
// it is stored salted after the line's seed is known. The module comes with no
// secret yet.
std::variant<Module, OptionError> ApplyModuleLine(Module module, const std::string& line,
                                                  std::optional<std::string> password,
                                                  const RandomSource& random);

}  // namespace fl::sim
