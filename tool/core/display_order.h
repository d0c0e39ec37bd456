// The module table's display order: the record index at each display
// position. Kept in blocks of a few hundred entries, so that a row inserted
// in the middle moves the rest of its block and not the rest of the table:
// listing a segment whose answers arrive in shuffled order then costs about as
// much as listing it in order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace fl {

class DisplayOrder {
  public:
    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] bool empty() const { return size_ == 0; }
    // The record index at a display position below size().
    [[nodiscard]] std::uint32_t operator[](std::size_t position) const;

    // Puts index at position (at most size()); the rows from there move down one.
    void Insert(std::size_t position, std::uint32_t index);
    // The first position whose index keep refuses, for a keep that accepts
    // a first part of the order and refuses the rest: a binary search over
    // the blocks' first entries, then within one block.
    template <typename Keep>
    [[nodiscard]] std::size_t PartitionPoint(const Keep& keep) const {
        const auto block = std::partition_point(
            blocks_.begin(), blocks_.end(),
            [&keep](const std::vector<std::uint32_t>& e) { return keep(e[0]); });
        if (block == blocks_.begin()) return 0;
        const std::vector<std::uint32_t>& entries = *(block - 1);
        const auto at = std::partition_point(entries.begin(), entries.end(), keep);
        return starts_[static_cast<std::size_t>(block - blocks_.begin()) - 1] +
               static_cast<std::size_t>(at - entries.begin());
    }
    // The display position of index; nothing when it is not held.
    [[nodiscard]] std::optional<std::size_t> PositionOf(std::uint32_t index) const;

    // Every index in display order, and the whole order replaced by one.
    [[nodiscard]] std::vector<std::uint32_t> Flat() const;
    void Assign(const std::vector<std::uint32_t>& order);
    void Clear();

  private:
    // The block holding position, or for position == size() the last one.
    [[nodiscard]] std::size_t BlockOf(std::size_t position) const;

    std::vector<std::vector<std::uint32_t>> blocks_;
    std::vector<std::size_t> starts_;  // display position of each block's first entry
    std::size_t size_ = 0;
};

}  // namespace fl
