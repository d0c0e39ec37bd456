/*
 * Splits a command line in one pass from left to right and reads option values. The specs decide
 * whether an option takes the argument after it. Options keep their order and repeats, and the
 * first error ends the pass.
 */
#include "cli/arguments.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

namespace fl::cli {

std::variant<SplitArguments, ArgumentError> Split(const std::vector<std::string>& args,
                                                  const std::vector<OptionSpec>& specs) {
    SplitArguments split;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty argument or a lone "-" counts as positional, but "-x" is an error until "--"
        // has been seen.
        if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
                return ArgumentError{"unknown option '" + arg + "'"};
            }
            split.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        // For "--adapter=eth0" the sign is at 9, so 7 characters from 2 give "adapter"; without a
        // sign the rest is taken.
        const std::string name = arg.substr(2, equals == std::string::npos ? equals : equals - 2);
        const auto spec = std::find_if(specs.begin(), specs.end(),
                                       [&](const OptionSpec& s) { return s.name == name; });
        if (spec == specs.end()) return ArgumentError{"unknown option '--" + name + "'"};
        if (!spec->takesValue) {
            if (equals != std::string::npos) {
                return ArgumentError{"option '--" + name + "' takes no value"};
            }
            split.options.emplace_back(name, "");
        } else if (equals != std::string::npos) {
            split.options.emplace_back(name, arg.substr(equals + 1));
        } else if (i + 1 < args.size()) {
            // Takes the next argument whatever it looks like: "--adapter --help" makes "--help"
            // the value.
            split.options.emplace_back(name, args[++i]);
        } else {
            return ArgumentError{"option '--" + name + "' needs a value"};
        }
    }
    return split;
}

std::optional<unsigned> ParseCountArgument(std::string_view text, unsigned max) {
    unsigned value = 0;
    // Accepts no blanks or sign and reports overflow; comparing end rejects trailing text such as
    // "12ms".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value == 0 || value > max) {
        return std::nullopt;
    }
    return value;
}

std::optional<bool> ParseOnOffArgument(std::string_view text) {
    if (text == "on") return true;
    if (text == "off") return false;
    return std::nullopt;
}

}  // namespace fl::cli
