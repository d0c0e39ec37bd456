// Record indices in ascending order, the first held in place: most IP
// addresses of a segment are reported by one module, and a vector per
// address cost every row an allocation of its own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fl {

class IndexGroup {
  public:
    explicit IndexGroup(std::uint32_t index) : first_(index) {}

    [[nodiscard]] std::size_t size() const { return 1 + more_.size(); }
    [[nodiscard]] std::uint32_t operator[](std::size_t k) const {
        return k == 0 ? first_ : more_[k - 1];
    }

    // Adds index at its place in the order.
    void Insert(std::uint32_t index) {
        if (index < first_) std::swap(index, first_);
        more_.insert(std::upper_bound(more_.begin(), more_.end(), index), index);
    }
    // Removes index; false when it was the only one, which a group can't
    // lose: the group itself is then to go.
    bool Remove(std::uint32_t index) {
        if (index != first_) {
            const auto at = std::find(more_.begin(), more_.end(), index);
            if (at != more_.end()) more_.erase(at);
            return true;
        }
        if (more_.empty()) return false;
        first_ = more_.front();
        more_.erase(more_.begin());
        return true;
    }

  private:
    std::uint32_t first_;
    std::vector<std::uint32_t> more_;
};

}  // namespace fl
