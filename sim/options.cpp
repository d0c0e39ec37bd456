/*
 * Turns the command line into a checked Options value and that value into the list of modules to
 * simulate. Errors come back as OptionError values with a message, and the first one ends the
 * work. BuildModules gives each module defaults derived from its index; with a modules file,
 * ApplyModuleLine then lays one line's items over them. On both paths the seed has to be settled
 * before the password is stored, because the seed's first two characters salt the digest.
 */
#include "sim/options.h"

#include <getopt.h>

#include <charconv>
#include <fstream>
#include <sstream>

#include "sim/configure.h"

namespace fl::sim {
namespace {

constexpr std::size_t kMaxTextLength = 127;
constexpr std::size_t kMaxModules = 65536;

// Starting at 1000 keeps the ids clear of the character codes, such as '?', that getopt_long
// returns itself. kIpBase to kDns2 must stay adjacent and in this order, because ParseOptions uses
// their distance from kIpBase as an array index.
enum OptionId {
    kCount = 1000,
    kMacPrefix,
    kMacStart,
    kIpBase,
    kMask,
    kGateway,
    kDns1,
    kDns2,
    kHostnamePrefix,
    kType,
    kVersion,
    kDhcp,
    kPassword,
    kSeed,
    kRandomSeed,
    kNoIp,
    kAnswerDelay,
    kJitter,
    kStateJson,
    kPort,
    kModulesFile,
    kHelp,
};

// The null flag pointers make getopt_long return the id in the last column. The all-zero entry
// marks the end of the table and must stay last.
const option kLongOptions[] = {
    {"count", required_argument, nullptr, kCount},
    {"mac-prefix", required_argument, nullptr, kMacPrefix},
    {"mac-start", required_argument, nullptr, kMacStart},
    {"ip-base", required_argument, nullptr, kIpBase},
    {"mask", required_argument, nullptr, kMask},
    {"gateway", required_argument, nullptr, kGateway},
    {"dns1", required_argument, nullptr, kDns1},
    {"dns2", required_argument, nullptr, kDns2},
    {"hostname-prefix", required_argument, nullptr, kHostnamePrefix},
    {"type", required_argument, nullptr, kType},
    {"version", required_argument, nullptr, kVersion},
    {"module-version", required_argument, nullptr, kVersion},
    {"dhcp", required_argument, nullptr, kDhcp},
    {"password", required_argument, nullptr, kPassword},
    {"seed", required_argument, nullptr, kSeed},
    {"random-seed", no_argument, nullptr, kRandomSeed},
    {"no-ip", no_argument, nullptr, kNoIp},
    {"answer-delay-ms", required_argument, nullptr, kAnswerDelay},
    {"jitter-ms", required_argument, nullptr, kJitter},
    {"state-json", no_argument, nullptr, kStateJson},
    {"port", required_argument, nullptr, kPort},
    {"modules-file", required_argument, nullptr, kModulesFile},
    {"help", no_argument, nullptr, kHelp},
    {nullptr, 0, nullptr, 0},
};

// Accepts a number only when it fills the whole text and does not exceed max. An empty text,
// "12x", "+5" and a value too large for Number all give nothing, and so does "-1" for the unsigned
// types used here. A lower limit is left to the caller.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text, Number max) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value > max)
        return std::nullopt;
    return value;
}

// Reads groups of one or two hexadecimal digits between dashes, so "2-1A" gives the bytes 0x02 and
// 0x1A. A leading or doubled dash leaves an empty group and is refused.
std::optional<std::vector<std::uint8_t>> ParseMacPrefix(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    while (!text.empty()) {
        const std::size_t dash = text.find('-');
        const std::string_view group = text.substr(0, dash);
        unsigned value = 0;
        const auto [end, error] =
            std::from_chars(group.data(), group.data() + group.size(), value, 16);
        if (group.empty() || group.size() > 2 || error != std::errc{} ||
            end != group.data() + group.size()) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(value));
        if (dash == std::string_view::npos) break;
        text.remove_prefix(dash + 1);
        // A dash was just removed, so an empty rest means a trailing dash. Without this check the
        // loop would simply end and "02-" would pass as "02".
        if (text.empty()) return std::nullopt;
    }
    // Five bytes at most, so that at least one of the six is left for the counter.
    if (bytes.empty() || bytes.size() > 5) return std::nullopt;
    return bytes;
}

// A text that a module can send back inside one item.
bool IsItemText(std::string_view text) {
    return text.size() <= kMaxTextLength && text.find(';') == std::string_view::npos &&
           text.find('\0') == std::string_view::npos;
}

// Two characters are the minimum because the seed's start is used as the salt of the stored
// password.
bool IsUsableSeed(std::string_view seed) { return seed.size() >= kSaltLength && IsItemText(seed); }

// The next address after ip that ends in neither 0 nor 255.
Ipv4 NextHostAddress(Ipv4 ip) {
    do {
        ++ip;
    } while ((ip & 0xFFu) == 0 || (ip & 0xFFu) == 255);
    return ip;
}

// Puts the counter behind the prefix, highest byte first. The default four-byte prefix leaves two
// bytes: counter 258 is 0x0102 and ends the address in 01-02, while 65536 needs a third byte and
// gives nothing. The prefix must not be longer than six bytes, or the subtraction would wrap
// around.
std::optional<Mac> MacOf(const Options& options, std::uint64_t counter) {
    const std::size_t counterBytes = 6 - options.macPrefix.size();
    // A value that still has bits above the counter bytes would be cut and could repeat another
    // module's MAC. The first test keeps the shift below 64, where it would be undefined.
    if (counterBytes < 8 && (counter >> (8 * counterBytes)) != 0) return std::nullopt;
    Mac mac{};
    std::size_t i = 0;
    for (std::uint8_t byte : options.macPrefix) mac[i++] = byte;
    for (std::size_t k = counterBytes; k > 0; --k) {
        mac[i++] = static_cast<std::uint8_t>(counter >> (8 * (k - 1)));
    }
    return mac;
}

// Password and seed together: the stored digest is salted with the seed's
// first two characters, so that the seeded proof can be checked.
void SetPassword(Module& module, const std::string& password, const RandomSource& random) {
    // An empty password means no password, so a secret set earlier is removed rather than replaced
    // by a digest of nothing.
    if (password.empty()) {
        module.secret.reset();
        return;
    }
    // The module's seed must be final before this call: a seed changed later would no longer begin
    // with the stored salt, and PasswordResponseMatches would then refuse every proof.
    const std::string salt =
        module.seed.empty() ? random.salt() : module.seed.substr(0, kSaltLength);
    module.secret = MakeSecret(salt, password);
}

}  // namespace

// Checks each value as its option is met, so the first bad one decides the result, and a repeated
// option overwrites its earlier value. --help returns at once without looking at what follows.
// Rules that involve two options wait until after the loop, since options may come in any order.
ParsedOptions ParseOptions(int argc, char** argv) {
    Options options;
    optind = 0;  // glibc: start over, so that the parser can run more than once
    // Stops getopt_long from printing its own messages; the caller prints the returned OptionError
    // instead.
    opterr = 0;
    for (;;) {
        const int id = getopt_long(argc, argv, "", kLongOptions, nullptr);
        if (id == -1) break;
        // optarg is null for options that take no argument, and a std::string must not be built
        // from a null pointer.
        const std::string value = optarg ? optarg : "";
        auto bad = [&](const char* what) {
            return OptionError{std::string("bad ") + what + ": '" + value + "'"};
        };
        switch (id) {
            case kCount: {
                const auto count = ParseNumber<std::size_t>(value, kMaxModules);
                if (!count || *count == 0) return bad("--count (1 to 65536)");
                options.count = *count;
                break;
            }
            case kMacPrefix: {
                const auto prefix = ParseMacPrefix(value);
                if (!prefix) return bad("--mac-prefix (1 to 5 hexadecimal bytes joined by -)");
                options.macPrefix = *prefix;
                break;
            }
            case kMacStart: {
                // The limit is the largest five-byte number, the most that a one-byte prefix
                // leaves room for. Whether the counter fits the actual prefix is checked in MacOf,
                // as --mac-prefix may still follow.
                const auto start = ParseNumber<std::uint64_t>(value, 0xFFFFFFFFFFull);
                if (!start) return bad("--mac-start");
                options.macStart = *start;
                break;
            }
            case kIpBase:
            case kMask:
            case kGateway:
            case kDns1:
            case kDns2: {
                const auto address = ParseIpv4(value);
                if (!address) return bad("address");
                // The order must match the enum: kGateway - kIpBase is 2, which picks
                // options.gateway.
                Ipv4* targets[] = {&options.ipBase, &options.mask, &options.gateway, &options.dns1,
                                   &options.dns2};
                *targets[id - kIpBase] = *address;
                break;
            }
            case kHostnamePrefix:
                if (!IsAcceptableHostname(value)) return bad("--hostname-prefix");
                options.hostnamePrefix = value;
                break;
            case kType:
                if (!IsItemText(value)) return bad("--type");
                options.type = value;
                break;
            case kVersion:
                if (!IsItemText(value)) return bad("--version");
                options.version = value;
                break;
            case kDhcp: {
                const auto dhcp = ParseOnOff(value);
                if (!dhcp) return bad("--dhcp (on or off)");
                options.dhcp = *dhcp;
                break;
            }
            case kPassword:
                // Unlike the other cases, this message leaves out the value, so the password is
                // not echoed to the terminal or a log.
                if (!IsItemText(value)) return OptionError{"bad --password"};
                options.password = value;
                break;
            case kSeed:
                if (!IsUsableSeed(value)) return bad("--seed (2 to 127 characters, no ';')");
                options.seed = value;
                break;
            case kRandomSeed:
                options.randomSeed = true;
                break;
            case kNoIp:
                options.noIp = true;
                break;
            case kAnswerDelay:
            case kJitter: {
                const auto ms = ParseNumber<unsigned>(value, 60000);
                if (!ms) return bad("delay (0 to 60000 ms)");
                (id == kAnswerDelay ? options.answerDelayMs : options.jitterMs) = *ms;
                break;
            }
            case kStateJson:
                options.stateJson = true;
                break;
            case kPort: {
                const auto port = ParseNumber<unsigned>(value, 65535);
                if (!port || *port == 0) return bad("--port");
                options.port = *port;
                break;
            }
            case kModulesFile:
                options.modulesFile = value;
                break;
            case kHelp:
                return ShowHelp{};
            default:
                // getopt_long has already stepped past the long option it refused, so the argument
                // before optind names it. The bounds test keeps the index inside argv.
                return OptionError{std::string("unknown or incomplete option: ") +
                                   (optind > 0 && optind <= argc ? argv[optind - 1] : "?")};
        }
    }
    // glibc moves arguments that are not options to the end of argv, so after the loop optind
    // stands at the first of them, if there is one.
    if (optind < argc) return OptionError{std::string("unexpected argument: ") + argv[optind]};
    // An empty seed can only mean that --seed was not given, because the loop refuses an empty
    // value.
    if (!options.seed.empty() && options.randomSeed) {
        return OptionError{"--seed and --random-seed exclude each other"};
    }
    return options;
}

// The defaults and limits are written out as plain text here, so a change to the initial values in
// Options or to the checks above has to be repeated in this text.
std::string HelpText(const char* program) {
    std::string text = "Usage: ";
    text += program;
    text += R"( [options]
Simulates modules of the family behind one UDP socket on port 3250: answers
"MODULE SCAN", takes configure requests and winks addressed to a module's MAC.
Answers go to 255.255.255.255:3250 out of the interface the request came in on.

  --count N              number of modules (default 1)
  --mac-prefix XX-XX..   first 1 to 5 MAC bytes (default 02-1A-2B-3C); the rest
                         is a counter
  --mac-start N          counter of the first module (default 1)
  --ip-base A.B.C.D      first module's IP, the next ones follow (default 192.168.0.20)
  --mask A.B.C.D         subnet mask (default 255.255.255.0)
  --gateway A.B.C.D      gateway (default 192.168.0.1)
  --dns1 A.B.C.D         first DNS server (default 192.168.0.1)
  --dns2 A.B.C.D         second DNS server (default 0.0.0.0)
  --hostname-prefix P    host names P1, P2, ... (default module-)
  --type T               module type text (default SIM-IO)
  --version V            firmware version text (default 2.05.3); also --module-version
  --dhcp on|off          DHCP state (default off)
  --password P           password of every module (default none)
  --seed S               seed of every module (2 or more characters); with a seed
                         the module takes only MD5-based password proofs
  --random-seed          a random seed of its own for each module
  --no-ip                answers leave out the ip item
  --answer-delay-ms D    answer D ms after the request
  --jitter-ms J          plus a random 0 to J ms for each answer
  --state-json           write every module's state, and each event, as one JSON
                         object per line on standard output
  --modules-file F       one module per line of blank-separated key=value items
                         (mac ip sn gw dns1 dns2 dhcp hn type version password seed
                         random-seed no-ip) over the defaults above; replaces --count
  --port N               UDP port (default 3250)
  --help                 this text
)";
    return text;
}

// Applies the items from left to right on its own copy of the module, so a later item overrides an
// earlier one with the same key. A password is only remembered during the loop. If neither the
// line nor the command line gives one, module.secret is left as it came in.
std::variant<Module, OptionError> ApplyModuleLine(Module module, const std::string& line,
                                                  std::optional<std::string> password,
                                                  const RandomSource& random) {
    std::istringstream items(line);
    std::string item;
    while (items >> item) {
        // Splits at the first "=", so a value may contain further ones: "type=a=b" gives the value
        // "a=b". Without "=" the whole item is the key and the value is empty.
        const std::size_t equals = item.find('=');
        const std::string key = item.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : item.substr(equals + 1);
        const auto bad = OptionError{"bad item '" + item + "'"};
        Ipv4* address = key == "ip"     ? &module.ip
                        : key == "sn"   ? &module.sn
                        : key == "gw"   ? &module.gw
                        : key == "dns1" ? &module.dns1
                        : key == "dns2" ? &module.dns2
                                        : nullptr;
        if (address) {
            const auto parsed = ParseIpv4(value);
            if (!parsed) return bad;
            *address = *parsed;
        } else if (key == "mac") {
            const auto mac = ParseMacStrict(value);
            if (!mac) return bad;
            module.mac = *mac;
        } else if (key == "dhcp") {
            const auto dhcp = ParseOnOff(value);
            if (!dhcp) return bad;
            module.dhcp = *dhcp;
        } else if (key == "hn" && IsAcceptableHostname(value)) {
            module.hostname = value;
        } else if ((key == "type" || key == "version") && IsItemText(value)) {
            (key == "type" ? module.type : module.version) = value;
        } else if (key == "password" && IsItemText(value)) {
            // An empty value counts as a given password too: "password=" overrides the command
            // line's and leaves this module without one.
            password = value;
        } else if (key == "seed" && (value.empty() || IsUsableSeed(value))) {
            // "seed=" is allowed here, unlike an empty --seed, so that one line can take away the
            // seed that the command line gave every module.
            module.seed = value;
        } else if (item == "random-seed") {
            // The whole item is compared, not just the key, so "random-seed=1" is refused.
            module.seed = random.seed();
        } else if (item == "no-ip") {
            module.reportsIp = false;
        } else {
            // Reached by unknown keys and also by known ones whose value failed the test in its
            // condition, such as a host name with a blank-free but forbidden character.
            return bad;
        }
    }
    // The line's password is salted after the line's seed is known.
    if (password) SetPassword(module, *password, random);
    return module;
}

std::variant<std::vector<Module>, OptionError> BuildModules(const Options& options,
                                                            const RandomSource& random) {
    std::vector<std::string> lines;
    if (!options.modulesFile.empty()) {
        std::ifstream file(options.modulesFile);
        if (!file) return OptionError{"cannot read " + options.modulesFile};
        for (std::string line; std::getline(file, line);) {
            // The carriage return is in the set so that an empty line of a file with CRLF line
            // ends counts as blank.
            const std::size_t start = line.find_first_not_of(" \t\r");
            if (start == std::string::npos || line[start] == '#') continue;
            lines.push_back(line);
        }
        if (lines.empty()) return OptionError{options.modulesFile + " holds no module"};
    }
    const std::size_t count = lines.empty() ? options.count : lines.size();

    std::vector<Module> modules;
    modules.reserve(count);
    Ipv4 ip = options.ipBase;
    for (std::size_t i = 0; i < count; ++i) {
        Module module;
        const auto mac = MacOf(options, options.macStart + i);
        // The counter has to fit even when the module's line gives a MAC of its own, because the
        // default is worked out first.
        if (!mac) return OptionError{"the MAC counter does not fit behind --mac-prefix"};
        module.mac = *mac;
        // The first module gets the base address unchanged. The address advances for each module
        // whether or not its line sets another one, so defaults depend only on the position: with
        // the default base the third module starts from 192.168.0.22.
        module.ip = ip;
        ip = NextHostAddress(ip);
        module.sn = options.mask;
        module.gw = options.gateway;
        module.dns1 = options.dns1;
        module.dns2 = options.dns2;
        module.dhcp = options.dhcp;
        module.hostname = options.hostnamePrefix + std::to_string(i + 1);
        module.type = options.type;
        module.version = options.version;
        module.seed = options.randomSeed ? random.seed() : options.seed;
        module.reportsIp = !options.noIp;
        if (lines.empty()) {
            if (options.password) SetPassword(module, *options.password, random);
        } else {
            // The command line's password is handed over instead of being stored first, because
            // the line may still change the seed that salts it.
            auto applied = ApplyModuleLine(std::move(module), lines[i], options.password, random);
            if (auto* error = std::get_if<OptionError>(&applied)) {
                return OptionError{options.modulesFile + " line " + std::to_string(i + 1) + ": " +
                                   error->message};
            }
            module = std::get<Module>(std::move(applied));
        }
        modules.push_back(std::move(module));
    }
    return modules;
}

}  // namespace fl::sim
