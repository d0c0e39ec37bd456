// The order in which a run of address changes goes out so that no address is
// held twice meanwhile: a change whose new address the module of another
// change holds now is sent after that one (moving a row of modules up by one
// address goes from its far end). Of the changes free to go, the first given
// goes first; changes that wait for each other (two modules swapping
// addresses) keep the order given, and the checks before a change warn of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "vemo/vemo.h"

namespace fl {

struct AddressMove {
    std::optional<std::uint32_t> from;  // the module's address now, when it reports one
    std::optional<std::uint32_t> to;    // its new one; none: it keeps its address or is not sent
};

struct SendingOrder {
    std::vector<std::size_t> turn;  // per change, its place in the sending, from 0
    // Per change, the one sent before it whose module leaves its new address:
    // only once that one took its change is the address free.
    std::vector<std::optional<std::size_t>> after;
};

SendingOrder OrderSending(const std::vector<AddressMove>& moves);

// For ChangeContext::movesAwayFirst while change `of` is checked: whether the
// module of a MAC (macs[i] is change i's) has left its address by that turn.
// The vectors must outlive the predicate.
std::function<bool(const MacAddress&)> LeftBeforeTurnOf(const std::vector<MacAddress>& macs,
                                                        const std::vector<AddressMove>& moves,
                                                        const SendingOrder& order, std::size_t of);

}  // namespace fl
