#include "core/live_rounds.h"

#include "core/mac_set.h"

namespace fl {

bool LiveRounds::Heard(const MacAddress& mac, std::time_t when) {
    Presence& presence =
        modules_.try_emplace(MacKey(mac), Presence{mac, when, 0, true}).first->second;
    const bool wasStale = presence.missed >= kRoundsBeforeStale;
    presence.lastSeen = when;
    presence.missed = 0;
    presence.heard = true;
    return wasStale;
}

std::vector<MacAddress> LiveRounds::EndRound() {
    std::vector<MacAddress> becameStale;
    for (auto& [key, presence] : modules_) {
        if (presence.heard) {
            presence.heard = false;
            continue;
        }
        // Counted only up to the threshold, so a module silent for weeks can't overflow it.
        if (presence.missed >= kRoundsBeforeStale) continue;
        // Equality reports a module once per silence: heard in round 1 and silent in 2 and 3, it
        // is returned at the end of round 3.
        if (++presence.missed == kRoundsBeforeStale) becameStale.push_back(presence.mac);
    }
    return becameStale;
}

bool LiveRounds::IsStale(const MacAddress& mac) const {
    const auto found = modules_.find(MacKey(mac));
    return found != modules_.end() && found->second.missed >= kRoundsBeforeStale;
}

std::optional<std::time_t> LiveRounds::LastSeen(const MacAddress& mac) const {
    const auto found = modules_.find(MacKey(mac));
    if (found == modules_.end()) return std::nullopt;
    return found->second.lastSeen;
}

}  // namespace fl
