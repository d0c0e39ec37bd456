// A set of MACs with a lookup that costs the same however many it holds: a
// host can answer with as many made-up MACs as it likes, and a search
// through a list per answer grows with the square of their number.
#pragma once

#include <cstdint>
#include <unordered_set>

#include "vemo/vemo.h"

namespace fl {

// The six bytes as one number: the key of maps and sets of MACs.
inline std::uint64_t MacKey(const MacAddress& mac) {
    std::uint64_t key = 0;
    for (const std::uint8_t byte : mac.bytes) key = (key << 8) | byte;
    return key;
}

class MacSet {
  public:
    // False when mac was in the set already.
    bool Insert(const MacAddress& mac) { return keys_.insert(MacKey(mac)).second; }
    [[nodiscard]] bool Contains(const MacAddress& mac) const {
        return keys_.count(MacKey(mac)) != 0;
    }
    [[nodiscard]] std::size_t Size() const { return keys_.size(); }

  private:
    std::unordered_set<std::uint64_t> keys_;
};

}  // namespace fl
