// The modules behind one socket: what each received datagram makes them send
// and what it changes. No sockets here; the loop in udp_loop.h carries the texts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sim/configure.h"
#include "sim/module.h"

namespace fl::sim {

struct Answer {
    std::size_t module;  // index of the module that answers
    std::string text;    // sent with a closing zero byte
};

struct Reaction {
    enum class Event { None, Scan, Wink, Configure };
    Event event = Event::None;
    std::size_t module = 0;  // Wink and Configure: the addressed module
    ConfigureOutcome outcome = ConfigureOutcome::Reconfigured;  // Configure
    std::vector<Answer> answers;
};

class Simulator {
  public:
    // Modules must have distinct MAC addresses.
    Simulator(std::vector<Module> modules, SaltSource drawSalt);

    Reaction Handle(std::string_view datagram);

    const std::vector<Module>& Modules() const { return modules_; }

  private:
    std::vector<Module> modules_;
    std::unordered_map<std::string, std::size_t> byMac_;
    SaltSource drawSalt_;
};

std::string_view OutcomePrefix(ConfigureOutcome outcome);

}  // namespace fl::sim
