#include "engine/compact_record.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace vemo {
namespace {

// A compact record: the kept length of each text field (one byte each), the
// bytes between and around the fields, then each field's kept bytes, padded
// to a multiple of 8 so the next record starts aligned.
constexpr std::size_t kFieldSize = VEMO_TEXT_FIELD_SIZE;
constexpr std::array<std::size_t, 3> kFields = {
    offsetof(ScanResponse, fb_type), offsetof(ScanResponse, hn), offsetof(ScanResponse, seed)};
struct Piece {
    std::size_t offset;
    std::size_t size;
};
constexpr std::array<Piece, kFields.size() + 1> kBetween = {
    Piece{0, kFields[0]}, Piece{kFields[0] + kFieldSize, kFields[1] - kFields[0] - kFieldSize},
    Piece{kFields[1] + kFieldSize, kFields[2] - kFields[1] - kFieldSize},
    Piece{kFields[2] + kFieldSize, sizeof(ScanResponse) - kFields[2] - kFieldSize}};
constexpr std::size_t kBetweenSize =
    kBetween[0].size + kBetween[1].size + kBetween[2].size + kBetween[3].size;
constexpr std::size_t kFixedSize = kFields.size() + kBetweenSize;
constexpr unsigned char kUnset = 0xFF;

static_assert(kBetweenSize + kFields.size() * kFieldSize == sizeof(ScanResponse));
static_assert(kFieldSize <= 0xFF, "a kept length fits one byte");
static_assert(kFieldSize % sizeof(std::uint64_t) == 0, "a field is searched a word at a time");

// Hands each piece between the fields and where it lies in a compact record
// to copy, unrolled: copies of a size known when compiled need no call.
template <typename Copy, std::size_t... Index>
void ForEachPiece(Copy&& copy, std::index_sequence<Index...>) noexcept {
    constexpr std::array<std::size_t, kBetween.size()> kAt = [] {
        std::array<std::size_t, kBetween.size()> at{};
        std::size_t next = kFields.size();
        for (std::size_t i = 0; i < kBetween.size(); ++i) {
            at[i] = next;
            next += kBetween[i].size;
        }
        return at;
    }();
    (copy(kBetween[Index], kAt[Index]), ...);
}
template <typename Copy>
void ForEachPiece(Copy&& copy) noexcept {
    ForEachPiece(copy, std::make_index_sequence<kBetween.size()>());
}

constexpr std::size_t RoundedUp(std::size_t size) { return (size + 7) & ~std::size_t{7}; }
static_assert(RoundedUp(kFixedSize + kFields.size() * kFieldSize) == kLargestCompactRecord);

// The bytes before the field's tail of 0xFF bytes, searched from its end: a
// text may hold 0xFF bytes itself, and a field need not hold a zero byte.
// Eight bytes at a time, the last one that is not 0xFF found by its bits.
std::size_t KeptLength(const unsigned char* field) noexcept {
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    std::size_t end = kFieldSize;
    for (; end > 0; end -= kWord) {
        std::uint64_t word;
        std::memcpy(&word, field + end - kWord, kWord);
        // A byte of other is 0 where the field's byte is 0xFF.
        const std::uint64_t other = ~word;
        if (other == 0) continue;
        const int unset_at_end = std::endian::native == std::endian::little
                                     ? std::countl_zero(other)
                                     : std::countr_zero(other);
        return end - static_cast<std::size_t>(unset_at_end) / 8;
    }
    return 0;
}

std::size_t SizeOf(const unsigned char* lengths) noexcept {
    return RoundedUp(kFixedSize + lengths[0] + lengths[1] + lengths[2]);
}

}  // namespace

KeptLengths KeptLengthsOf(const ScanResponse& record) noexcept {
    const auto* in = reinterpret_cast<const unsigned char*>(&record);
    KeptLengths kept{};
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        kept[i] = static_cast<std::uint8_t>(KeptLength(in + kFields[i]));
    }
    return kept;
}

std::size_t CompactRecord(const ScanResponse& record, const KeptLengths& kept,
                          std::byte* out) noexcept {
    const auto* in = reinterpret_cast<const unsigned char*>(&record);
    auto* lengths = reinterpret_cast<unsigned char*>(out);
    std::size_t at = kFixedSize;
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        lengths[i] = kept[i];
        // The whole field, a copy of fixed size and no call: the next
        // field's bytes overwrite what lies beyond its kept ones, and the last
        // field's still end inside the room for the largest record.
        std::memcpy(out + at, in + kFields[i], kFieldSize);
        at += kept[i];
    }
    ForEachPiece([&](const Piece& piece, std::size_t at_compact) {
        std::memcpy(out + at_compact, in + piece.offset, piece.size);
    });
    return RoundedUp(at);
}

std::size_t CompactRecordSize(const std::byte* compact) noexcept {
    return SizeOf(reinterpret_cast<const unsigned char*>(compact));
}

std::size_t ExpandRecord(const std::byte* compact, ScanResponse& out) noexcept {
    const auto* lengths = reinterpret_cast<const unsigned char*>(compact);
    auto* record = reinterpret_cast<unsigned char*>(&out);
    ForEachPiece([&](const Piece& piece, std::size_t at_compact) {
        std::memcpy(record + piece.offset, compact + at_compact, piece.size);
    });
    std::size_t at = kFixedSize;
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        std::memcpy(record + kFields[i], compact + at, lengths[i]);
        std::memset(record + kFields[i] + lengths[i], kUnset, kFieldSize - lengths[i]);
        at += lengths[i];
    }
    return SizeOf(lengths);
}

}  // namespace vemo
