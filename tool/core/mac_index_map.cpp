#include "core/mac_index_map.h"

#include <utility>

namespace fl {
namespace {

constexpr std::size_t kFirstSlots = 64;

}  // namespace

std::size_t MacIndexMap::Home(std::uint64_t key) const {
    // Fibonacci hashing: MACs of one vendor differ in their low bytes only,
    // and the multiplication spreads those over the top bits, which are taken.
    const std::uint64_t mixed = key * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(mixed >> shift_);
}

std::optional<std::uint32_t> MacIndexMap::Find(std::uint64_t key) const {
    if (size_ == 0 || key == kFree) return std::nullopt;
    for (std::size_t at = Home(key);; at = (at + 1) & (slots_.size() - 1)) {
        const Slot& slot = slots_[at];
        if (slot.key == key) return slot.index;
        if (slot.key == kFree) return std::nullopt;
    }
}

bool MacIndexMap::Insert(std::uint64_t key, std::uint32_t index) {
    if (key == kFree) return false;
    if (2 * (size_ + 1) > slots_.size()) Grow();
    for (std::size_t at = Home(key);; at = (at + 1) & (slots_.size() - 1)) {
        Slot& slot = slots_[at];
        if (slot.key == key) return false;
        if (slot.key == kFree) {
            slot = Slot{key, index};
            ++size_;
            return true;
        }
    }
}

void MacIndexMap::Clear() {
    if (size_ == 0) return;
    for (Slot& slot : slots_) slot.key = kFree;
    size_ = 0;
}

void MacIndexMap::Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? kFirstSlots : 2 * old.size(), Slot{kFree, 0});
    shift_ = 64;
    for (std::size_t n = slots_.size(); n > 1; n /= 2) --shift_;
    size_ = 0;
    for (const Slot& slot : old) {
        if (slot.key != kFree) Insert(slot.key, slot.index);
    }
}

}  // namespace fl
