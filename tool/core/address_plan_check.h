// Whether an address, a subnet mask and a gateway given to a module fit
// together, worked out with the same subnet arithmetic as the modules' findings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/message.h"

namespace fl {

// One reason per misfit, for people: a mask that is no run of ones, an address
// that is its subnet's network or broadcast address, a gateway outside the
// subnet. Empty when they fit. A gateway of 0.0.0.0 means none and always fits.
std::vector<Message> AddressPlanMisfits(std::uint32_t address, std::uint32_t mask,
                                        std::uint32_t gateway);

}  // namespace fl
