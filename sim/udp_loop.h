// The simulator's socket: one UDP socket on 0.0.0.0 and the port, broadcast
// allowed, shared with other simulators in the same namespace. Each answer
// goes to 255.255.255.255 out of the interface its request came in on.
#pragma once

#include <functional>
#include <string>

#include "sim/options.h"
#include "sim/simulator.h"

namespace fl::sim {

struct LoopSettings {
    unsigned port = 3250;
    unsigned answerDelayMs = 0;
    unsigned jitterMs = 0;
};

// Lines for the log: the JSON lines when asked for, human lines on stderr.
struct LoopOutput {
    std::function<void()> ready;                    // the socket is bound
    std::function<void(const Reaction&)> reaction;  // before its answers go out
};

// Runs until SIGTERM or SIGINT; gives the process exit code. Fails at once
// (exit code 1, a message on stderr) when the socket can't be set up.
int RunUdpLoop(Simulator& simulator, const LoopSettings& settings, const LoopOutput& output);

}  // namespace fl::sim
