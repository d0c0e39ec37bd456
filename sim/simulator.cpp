#include "sim/simulator.h"

#include <stdexcept>
#include <utility>

namespace fl::sim {
namespace {

std::string MacKey(const Mac& mac) { return std::string(mac.begin(), mac.end()); }

}  // namespace

std::string_view OutcomePrefix(ConfigureOutcome outcome) {
    switch (outcome) {
        case ConfigureOutcome::Reconfigured:
            return "Reconfigured: ";
        case ConfigureOutcome::InvalidPassword:
            return "Invalid Password: ";
        case ConfigureOutcome::InvalidConfiguration:
            return "Invalid Configuration: ";
    }
    return {};
}

Simulator::Simulator(std::vector<Module> modules, SaltSource drawSalt)
    : modules_(std::move(modules)), drawSalt_(std::move(drawSalt)) {
    for (std::size_t i = 0; i < modules_.size(); ++i) {
        if (!byMac_.emplace(MacKey(modules_[i].mac), i).second) {
            throw std::invalid_argument("two modules with the MAC address " +
                                        FormatMac(modules_[i].mac, HexCase::Upper));
        }
    }
}

Reaction Simulator::Handle(std::string_view datagram) {
    const Request request = ParseRequest(datagram);
    Reaction reaction;
    if (request.kind == Request::Kind::Scan) {
        reaction.event = Reaction::Event::Scan;
        reaction.answers.reserve(modules_.size());
        for (std::size_t i = 0; i < modules_.size(); ++i) {
            reaction.answers.push_back({i, FormatScanAnswer(modules_[i])});
        }
        return reaction;
    }
    if (request.kind == Request::Kind::Other) return reaction;

    const auto found = byMac_.find(MacKey(request.target));
    if (found == byMac_.end()) return reaction;
    reaction.module = found->second;
    if (request.kind == Request::Kind::Wink) {
        reaction.event = Reaction::Event::Wink;
        return reaction;
    }
    Module& module = modules_[found->second];
    reaction.event = Reaction::Event::Configure;
    reaction.outcome = ApplyConfigure(module, request.items, drawSalt_);
    // The module answers with the MAC it had when the request came.
    std::string text(OutcomePrefix(reaction.outcome));
    text += FormatMac(request.target, HexCase::Upper);
    reaction.answers.push_back({found->second, std::move(text)});
    return reaction;
}

}  // namespace fl::sim
