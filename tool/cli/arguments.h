// The command line of vemo: options of the form --name VALUE or --name=VALUE,
// flags of the form --name, and plain arguments, checked against what each
// command accepts so that every error names the argument that was wrong.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/setting_text.h"
#include "vemo/vemo.h"

namespace fl::cli {

struct OptionSpec {
    std::string_view name;  // without the leading "--"
    bool takesValue;
};

struct SplitArguments {
    std::vector<std::pair<std::string, std::string>> options;  // name, value ("" for flags)
    std::vector<std::string> positional;
};

struct ArgumentError {
    std::string message;
};

// Splits args by specs; an unknown option, a missing value or a value given to a
// flag is an error. "--" ends the options.
std::variant<SplitArguments, ArgumentError> Split(const std::vector<std::string>& args,
                                                  const std::vector<OptionSpec>& specs);

// A decimal number from 1 to max.
std::optional<unsigned> ParseCountArgument(std::string_view text, unsigned max);

// "on" or "off".
std::optional<bool> ParseOnOffArgument(std::string_view text);

}  // namespace fl::cli
