// What a module does with a configure request addressed to it: check the
// password, check every value, and take all of them or none.
#pragma once

#include <functional>
#include <string>

#include "sim/module.h"
#include "sim/request.h"

namespace fl::sim {

enum class ConfigureOutcome { Reconfigured, InvalidPassword, InvalidConfiguration };

// Gives two salt characters for a password that a module without seed stores.
using SaltSource = std::function<std::string()>;

// The module is changed only when the outcome is Reconfigured.
ConfigureOutcome ApplyConfigure(Module& module, const ConfigureItems& items,
                                const SaltSource& drawSalt);

// Host names a module takes: empty, or up to 63 of a-z, A-Z, 0-9, "_" and "-".
bool IsAcceptableHostname(std::string_view name);

}  // namespace fl::sim
