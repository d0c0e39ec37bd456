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

// Joins four two-character salts from DrawSalt into one eight-character seed. Its first two
// characters later serve as the salt of the module's stored password, so they must come from the
// salt alphabet too.
std::string DrawSeed() {
    std::string seed;
    for (std::size_t i = 0; i < kRandomSeedSalts; ++i) seed += fl::sim::DrawSalt();
    return seed;
}

// Writes by length, so the line's content is not read as a format string. It does not flush;
// callers flush once their last line is out.
void PrintLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

void LogReaction(const fl::sim::Reaction& reaction, const fl::sim::Simulator& simulator) {
    // Only winks and configure requests are logged. The log goes to stderr, which keeps it out of
    // the JSON lines on stdout.
    if (reaction.event != fl::sim::Reaction::Event::Wink &&
        reaction.event != fl::sim::Reaction::Event::Configure) {
        return;
    }
    const std::string mac =
        fl::sim::FormatMac(simulator.Modules()[reaction.module].mac, fl::sim::HexCase::Upper);
    if (reaction.event == fl::sim::Reaction::Event::Wink) {
        std::fprintf(stderr, "vemo-sim: To: %s;WINK;\n", mac.c_str());
    } else {
        // The precision passes the prefix's length explicitly, so printing does not depend on a
        // null character after it.
        std::fprintf(stderr, "vemo-sim: %.*s%s\n",
                     static_cast<int>(fl::sim::OutcomePrefix(reaction.outcome).size()),
                     fl::sim::OutcomePrefix(reaction.outcome).data(), mac.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    const fl::sim::ParsedOptions parsed = fl::sim::ParseOptions(argc, argv);
    if (std::holds_alternative<fl::sim::ShowHelp>(parsed)) {
        std::cout << fl::sim::HelpText(argv[0]);
        return 0;
    }
    if (const auto* error = std::get_if<fl::sim::OptionError>(&parsed)) {
        std::cerr << "vemo-sim: " << error->message << "\nTry --help.\n";
        return 2;
    }
    const auto& options = std::get<fl::sim::Options>(parsed);
    auto built = fl::sim::BuildModules(options, fl::sim::RandomSource{fl::sim::DrawSalt, DrawSeed});
    if (const auto* error = std::get_if<fl::sim::OptionError>(&built)) {
        std::cerr << "vemo-sim: " << error->message << '\n';
        return 2;
    }
    try {
        fl::sim::Simulator simulator(std::get<std::vector<fl::sim::Module>>(std::move(built)),
                                     fl::sim::DrawSalt);
        const fl::sim::LoopSettings settings{options.port, options.answerDelayMs, options.jitterMs};
        // Both callbacks hold references to simulator and options, so these must outlive
        // RunUdpLoop; the call in this same block ensures that.
        const fl::sim::LoopOutput output{
            [&] {
                if (options.stateJson) {
                    // The module states go out before the ready line, so a reader that waits for
                    // the ready line already has them all. The flush matters when stdout is a
                    // pipe, where the lines would otherwise stay in the buffer.
                    for (std::size_t i = 0; i < simulator.Modules().size(); ++i) {
                        PrintLine(fl::sim::ModuleStateJson(i, simulator.Modules()[i]));
                    }
                    PrintLine(fl::sim::ReadyJson(options.port, simulator.Modules().size()));
                    std::fflush(stdout);
                }
                std::fprintf(stderr, "vemo-sim: %zu module(s) on UDP port %u\n",
                             simulator.Modules().size(), options.port);
            },
            [&](const fl::sim::Reaction& reaction) {
                LogReaction(reaction, simulator);
                if (!options.stateJson) return;
                // The new state comes first: whoever sees the event line
                // has seen the state it led to.
                if (reaction.event == fl::sim::Reaction::Event::Configure &&
                    reaction.outcome == fl::sim::ConfigureOutcome::Reconfigured) {
                    PrintLine(fl::sim::ModuleStateJson(reaction.module,
                                                       simulator.Modules()[reaction.module]));
                }
                PrintLine(fl::sim::ReactionJson(reaction, simulator));
                std::fflush(stdout);
            },
        };
        // The loop's result becomes the exit status; an exception from the simulator or the loop
        // ends with status 2, like a bad option.
        return fl::sim::RunUdpLoop(simulator, settings, output);
    } catch (const std::exception& error) {
        std::cerr << "vemo-sim: " << error.what() << '\n';
        return 2;
    }
}
