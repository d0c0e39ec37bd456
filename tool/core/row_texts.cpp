/*
 * Packs a row's cells end to end in one string. Column c runs from ends_[c - 1], or 0 for the
 * first, up to ends_[c], so the constructor has to append in column order.
 */
#include "core/row_texts.h"

#include "core/module_cells.h"

namespace fl {

RowTexts::RowTexts(const ScanResponse& record, std::string_view heard) {
    // About what a row's texts take, so most rows grow it once.
    texts_.reserve(128);
    for (int column = 0; column < kModuleColumnCount; ++column) {
        if (column == kColumnLastSeen) {
            texts_ += heard;
        } else {
            AppendCellText(record, column, texts_);
        }
        // Offsets are 16 bits wide, so a row's texts must stay below 65536 bytes together.
        ends_[static_cast<std::size_t>(column)] = static_cast<std::uint16_t>(texts_.size());
    }
}

// The view points into texts_: it must not be used after a Replace.
std::string_view RowTexts::operator[](int column) const {
    if (column < 0 || column >= kModuleColumnCount) return {};
    const auto at = static_cast<std::size_t>(column);
    const std::size_t begin = at == 0 ? 0 : ends_[at - 1];
    return std::string_view(texts_).substr(begin, ends_[at] - begin);
}

void RowTexts::Replace(int column, std::string_view text) {
    if (column < 0 || column >= kModuleColumnCount) return;
    const auto at = static_cast<std::size_t>(column);
    const std::size_t begin = at == 0 ? 0 : ends_[at - 1];
    texts_.replace(begin, ends_[at] - begin, text);
    // With ends 5, 8, 12 and column 1 given 5 bytes, shift is 5 - (8 - 5) = 2 and the ends become
    // 5, 10, 14.
    const int shift = static_cast<int>(text.size()) - (ends_[at] - static_cast<int>(begin));
    for (std::size_t later = at; later < ends_.size(); ++later) {
        ends_[later] = static_cast<std::uint16_t>(ends_[later] + shift);
    }
}

}  // namespace fl
