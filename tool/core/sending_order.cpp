/*
 * Treats the changes as a graph in which each one waits for at most one other, the change that
 * frees its new address, and gives out turns as those waits end. LeftBeforeTurnOf later reads the
 * finished turns. The index of a change is the same in moves, macs, turn and after.
 */
#include "core/sending_order.h"

#include <queue>
#include <unordered_map>

#include "core/module_table.h"

namespace fl {
namespace {

// An empty from differs from every address, so a module that reports none still counts as leaving.
bool Leaves(const AddressMove& move) { return move.to && move.from != move.to; }

}  // namespace

SendingOrder OrderSending(const std::vector<AddressMove>& moves) {
    const std::size_t count = moves.size();
    // Each change waits at most for the one whose module holds its new address now.
    std::unordered_map<std::uint32_t, std::size_t> leaving;
    for (std::size_t i = 0; i < count; ++i) {
        // emplace keeps the first entry: when two modules report the same address, others wait for
        // the first one given.
        if (Leaves(moves[i]) && moves[i].from) leaving.emplace(*moves[i].from, i);
    }
    std::vector<std::vector<std::size_t>> waitingFor(count);
    std::vector<bool> waits(count, false);
    for (std::size_t i = 0; i < count; ++i) {
        if (!Leaves(moves[i])) continue;
        const auto holder = leaving.find(*moves[i].to);
        if (holder == leaving.end() || holder->second == i) continue;
        waitingFor[holder->second].push_back(i);
        waits[i] = true;
    }
    SendingOrder order{std::vector<std::size_t>(count),
                       std::vector<std::optional<std::size_t>>(count)};
    // std::greater puts the lowest index on top, which keeps free changes in the order given.
    std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> free;
    for (std::size_t i = 0; i < count; ++i) {
        if (!waits[i]) free.push(i);
    }
    std::vector<bool> placed(count, false);
    std::size_t turn = 0;
    while (!free.empty()) {
        const std::size_t change = free.top();
        free.pop();
        // With modules at .1, .2 and .3 each moving up by one, only change 2 starts free; it
        // releases 1, which releases 0, so turn becomes 2, 1, 0.
        order.turn[change] = turn++;
        placed[change] = true;
        for (const std::size_t waiting : waitingFor[change]) {
            order.after[waiting] = change;
            free.push(waiting);
        }
    }
    // What is left waits in a circle, or for one: in the order given.
    for (std::size_t i = 0; i < count; ++i) {
        // These were never released, so their after stays empty.
        if (!placed[i]) order.turn[i] = turn++;
    }
    return order;
}

std::function<bool(const MacAddress&)> LeftBeforeTurnOf(const std::vector<MacAddress>& macs,
                                                        const std::vector<AddressMove>& moves,
                                                        const SendingOrder& order, std::size_t of) {
    return [&macs, &moves, &order, of](const MacAddress& mac) {
        // The loop is bounded by macs alone, so moves and order.turn must be at least as long.
        for (std::size_t other = 0; other < macs.size(); ++other) {
            if (SameMac(macs[other], mac)) {
                return Leaves(moves[other]) && order.turn[other] < order.turn[of];
            }
        }
        return false;
    };
}

}  // namespace fl
