// A running vemo-sim and the JSON lines it writes with --state-json: one
// "state" line per module at start and after each change, one line per event
// ("scan", "wink", "configure" with its "outcome"), and "ready" once its socket
// is bound. Each line is written before the answers it leads to are sent, and
// the new state of a reconfigured module before its "configure" line; so wait
// for the event line (not for the answer on the wire) before reading a state.
#pragma once

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.h"

namespace fl::test {

// The vemo-sim of this build.
std::string SimulatorPath();

// The MACs ("02-1A-2B-3C-00-65") of count simulated modules from number first
// on (--mac-start first, the default MAC prefix).
std::set<std::string> SimulatedMacs(unsigned first, unsigned count);

// The value of a key of one flat JSON line: strings without their quotes (\"
// and \\ undone), other values as written. Nothing when the key is absent.
std::optional<std::string> JsonValue(std::string_view line, std::string_view key);

class SimProcess {
  public:
    // Starts vemo-sim with args and --state-json and waits until it is ready.
    // Throws std::runtime_error with its error output when it ends or does not
    // get ready within limit.
    SimProcess(const std::vector<std::string>& args, const SpawnOptions& options,
               std::chrono::milliseconds limit = std::chrono::seconds(10));

    ChildProcess& process() { return process_; }
    std::size_t LineCount() const { return process_.Lines().size(); }

    // Lines of one event ("state", "wink", "configure", "scan"), of one module
    // when mac ("02-1A-...", upper case) is given, from line index from on.
    std::vector<std::string> Events(std::string_view event, std::string_view mac = {},
                                    std::size_t from = 0) const;

    // Waits for such a line at index from or later.
    std::optional<std::string> WaitForEvent(std::string_view event, std::string_view mac,
                                            std::chrono::milliseconds limit, std::size_t from = 0);

    // The module's last "state" line.
    std::optional<std::string> State(std::string_view mac) const;

    int Stop() { return process_.Stop(); }

  private:
    ChildProcess process_;
};

}  // namespace fl::test
