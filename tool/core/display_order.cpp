#include "core/display_order.h"

#include <algorithm>

namespace fl {
namespace {

// A block is split in two once it holds twice this many: small enough that
// moving a block's entries is cheap, large enough that the blocks' starts,
// which every insert behind them updates, stay few.
constexpr std::size_t kBlockSize = 256;

}  // namespace

std::size_t DisplayOrder::BlockOf(std::size_t position) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), position);
    return static_cast<std::size_t>(after - starts_.begin()) - 1;
}

std::uint32_t DisplayOrder::operator[](std::size_t position) const {
    const std::size_t block = BlockOf(position);
    return blocks_[block][position - starts_[block]];
}

void DisplayOrder::Insert(std::size_t position, std::uint32_t index) {
    if (blocks_.empty()) {
        blocks_.emplace_back();
        starts_.push_back(0);
    }
    const std::size_t block = position == size_ ? blocks_.size() - 1 : BlockOf(position);
    std::vector<std::uint32_t>& entries = blocks_[block];
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(position - starts_[block]), index);
    ++size_;
    for (std::size_t later = block + 1; later < starts_.size(); ++later) ++starts_[later];
    if (entries.size() < 2 * kBlockSize) return;
    std::vector<std::uint32_t> back(entries.begin() + kBlockSize, entries.end());
    entries.resize(kBlockSize);
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(block) + 1, std::move(back));
    starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(block) + 1,
                   starts_[block] + kBlockSize);
}

std::optional<std::size_t> DisplayOrder::PositionOf(std::uint32_t index) const {
    for (std::size_t block = 0; block < blocks_.size(); ++block) {
        const auto at = std::find(blocks_[block].begin(), blocks_[block].end(), index);
        if (at != blocks_[block].end()) {
            return starts_[block] + static_cast<std::size_t>(at - blocks_[block].begin());
        }
    }
    return std::nullopt;
}

std::vector<std::uint32_t> DisplayOrder::Flat() const {
    std::vector<std::uint32_t> order;
    order.reserve(size_);
    for (const std::vector<std::uint32_t>& entries : blocks_) {
        order.insert(order.end(), entries.begin(), entries.end());
    }
    return order;
}

void DisplayOrder::Assign(const std::vector<std::uint32_t>& order) {
    Clear();
    for (std::size_t first = 0; first < order.size(); first += kBlockSize) {
        const std::size_t last = std::min(order.size(), first + kBlockSize);
        blocks_.emplace_back(order.begin() + static_cast<std::ptrdiff_t>(first),
                             order.begin() + static_cast<std::ptrdiff_t>(last));
        starts_.push_back(first);
    }
    size_ = order.size();
}

void DisplayOrder::Clear() {
    blocks_.clear();
    starts_.clear();
    size_ = 0;
}

}  // namespace fl
