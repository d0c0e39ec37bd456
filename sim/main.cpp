// vemo-sim: modules of the family on a segment, for tests, demos and training.
#include <cstdio>
#include <iostream>
#include <variant>

#include "sim/options.h"
#include "sim/password.h"
#include "sim/simulator.h"
#include "sim/state_json.h"
#include "sim/udp_loop.h"

namespace {

constexpr std::size_t kRandomSeedSalts = 4;  // 8 characters

std::string DrawSeed() {
    std::string seed;
    for (std::size_t i = 0; i < kRandomSeedSalts; ++i) seed += sim::DrawSalt();
    return seed;
}

void PrintLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

void LogReaction(const sim::Reaction& reaction, const sim::Simulator& simulator) {
    if (reaction.event != sim::Reaction::Event::Wink &&
        reaction.event != sim::Reaction::Event::Configure) {
        return;
    }
    const std::string mac =
        sim::FormatMac(simulator.modules()[reaction.module].mac, sim::HexCase::Upper);
    if (reaction.event == sim::Reaction::Event::Wink) {
        std::fprintf(stderr, "vemo-sim: To: %s;WINK;\n", mac.c_str());
    } else {
        std::fprintf(stderr, "vemo-sim: %.*s%s\n",
                     static_cast<int>(sim::OutcomePrefix(reaction.outcome).size()),
                     sim::OutcomePrefix(reaction.outcome).data(), mac.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    const sim::ParsedOptions parsed = sim::ParseOptions(argc, argv);
    if (std::holds_alternative<sim::ShowHelp>(parsed)) {
        std::cout << sim::HelpText(argv[0]);
        return 0;
    }
    if (const auto* error = std::get_if<sim::OptionError>(&parsed)) {
        std::cerr << "vemo-sim: " << error->message << "\nTry --help.\n";
        return 2;
    }
    const auto& options = std::get<sim::Options>(parsed);
    auto built = sim::BuildModules(options, sim::RandomSource{sim::DrawSalt, DrawSeed});
    if (const auto* error = std::get_if<sim::OptionError>(&built)) {
        std::cerr << "vemo-sim: " << error->message << '\n';
        return 2;
    }
    try {
        sim::Simulator simulator(std::get<std::vector<sim::Module>>(std::move(built)),
                                 sim::DrawSalt);
        const sim::LoopSettings settings{options.port, options.answer_delay_ms, options.jitter_ms};
        const sim::LoopOutput output{
            [&] {
                if (options.state_json) {
                    for (std::size_t i = 0; i < simulator.modules().size(); ++i) {
                        PrintLine(sim::ModuleStateJson(i, simulator.modules()[i]));
                    }
                    PrintLine(sim::ReadyJson(options.port, simulator.modules().size()));
                    std::fflush(stdout);
                }
                std::fprintf(stderr, "vemo-sim: %zu module(s) on UDP port %u\n",
                             simulator.modules().size(), options.port);
            },
            [&](const sim::Reaction& reaction) {
                LogReaction(reaction, simulator);
                if (!options.state_json) return;
                // The new state comes first: whoever sees the event line
                // has seen the state it led to.
                if (reaction.event == sim::Reaction::Event::Configure &&
                    reaction.outcome == sim::ConfigureOutcome::Reconfigured) {
                    PrintLine(sim::ModuleStateJson(reaction.module,
                                                   simulator.modules()[reaction.module]));
                }
                PrintLine(sim::ReactionJson(reaction, simulator));
                std::fflush(stdout);
            },
        };
        return sim::RunUdpLoop(simulator, settings, output);
    } catch (const std::exception& error) {
        std::cerr << "vemo-sim: " << error.what() << '\n';
        return 2;
    }
}
