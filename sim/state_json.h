// One JSON object per line, for tests that watch what the modules hold and do.
// A password is never written, only whether one is set.
#pragma once

#include <string>
#include <string_view>

#include "sim/module.h"
#include "sim/simulator.h"

namespace fl::sim {

// {"event":"state","index":0,"mac":"02-1A-...","ip":"...",...,"password_set":true,"seed":"..."}
std::string ModuleStateJson(std::size_t index, const Module& module);

// {"event":"wink","index":..,"mac":".."}, {"event":"configure",...,"outcome":"reconfigured"},
// {"event":"scan","answers":N}; empty for a datagram that did nothing.
std::string ReactionJson(const Reaction& reaction, const Simulator& simulator);

// {"event":"ready","port":3250,"modules":N}, written once the socket is bound.
std::string ReadyJson(unsigned port, std::size_t moduleCount);

std::string JsonString(std::string_view text);

}  // namespace fl::sim
