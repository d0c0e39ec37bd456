// Record indices by MAC key (MacKey), for a table that only grows until it
// is emptied. Open addressing in one array: an insert costs no allocation of
// its own and a lookup a cache line or two, where a map of nodes cost every
// listed module a heap block and a segment of 60,000 a good part of its
// listing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace fl {

class MacIndexMap {
  public:
    // The index held for key; nothing when key is not held.
    [[nodiscard]] std::optional<std::uint32_t> Find(std::uint64_t key) const;
    [[nodiscard]] bool Contains(std::uint64_t key) const { return Find(key).has_value(); }
    // Holds index for key; false, and the index held kept, when key is held already.
    bool Insert(std::uint64_t key, std::uint32_t index);
    [[nodiscard]] std::size_t Size() const { return size_; }
    // Holds nothing; the room stays for the next filling.
    void Clear();

  private:
    struct Slot {
        std::uint64_t key;
        std::uint32_t index;
    };
    // A MAC key has 48 bits: no key has all 64 set.
    static constexpr std::uint64_t kFree = ~std::uint64_t{0};

    [[nodiscard]] std::size_t Home(std::uint64_t key) const;
    void Grow();

    std::vector<Slot> slots_;  // a power of two of them, at most half used
    int shift_ = 64;           // 64 - log2 of their number
    std::size_t size_ = 0;
};

}  // namespace fl
