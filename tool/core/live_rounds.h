// The live view's bookkeeping of who still answers: the tool rescans on a
// timer, and a module that answered none of the last kRoundsBeforeStale scan
// rounds is stale (shown greyed, with the time it was last heard) until it
// answers again. A round ends when the next scan is sent.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "vemo/vemo.h"

namespace fl {

// Two rounds, not one: a single lost datagram must not grey a module.
inline constexpr int kRoundsBeforeStale = 2;

class LiveRounds {
  public:
    // An answer of mac at when; true when mac was stale and is back.
    bool Heard(const MacAddress& mac, std::time_t when);
    // Ends the round: every module not heard in it missed one more. Gives the
    // modules that became stale with this round.
    std::vector<MacAddress> EndRound();
    [[nodiscard]] bool IsStale(const MacAddress& mac) const;
    // When mac last answered; nothing for a module never heard.
    [[nodiscard]] std::optional<std::time_t> LastSeen(const MacAddress& mac) const;
    // Forgets every module: the table was emptied.
    void Clear() { modules_.clear(); }

  private:
    struct Presence {
        MacAddress mac;
        std::time_t lastSeen;
        int missed;
        bool heard;
    };
    std::unordered_map<std::uint64_t, Presence> modules_;
};

}  // namespace fl
