#include "engine/compact_record.h"

#include <array>
#include <cstdint>
#include <cstring>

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

constexpr std::size_t RoundedUp(std::size_t size) { return (size + 7) & ~std::size_t{7}; }
static_assert(RoundedUp(kFixedSize + kFields.size() * kFieldSize) == kLargestCompactRecord);

// The bytes before the field's tail of 0xFF bytes, searched from its end: a
// text may hold 0xFF bytes itself, and a field need not hold a zero byte.
std::size_t KeptLength(const unsigned char* field) noexcept {
    std::size_t length = kFieldSize;
    while (length >= sizeof(std::uint64_t)) {
        std::uint64_t word;
        std::memcpy(&word, field + length - sizeof word, sizeof word);
        if (word != ~std::uint64_t{0}) break;
        length -= sizeof word;
    }
    while (length > 0 && field[length - 1] == kUnset) --length;
    return length;
}

std::size_t SizeOf(const unsigned char* lengths) noexcept {
    return RoundedUp(kFixedSize + lengths[0] + lengths[1] + lengths[2]);
}

}  // namespace

std::size_t CompactRecord(const ScanResponse& record, std::byte* out) noexcept {
    const auto* in = reinterpret_cast<const unsigned char*>(&record);
    auto* lengths = reinterpret_cast<unsigned char*>(out);
    std::size_t at = kFixedSize;
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        const std::size_t length = KeptLength(in + kFields[i]);
        lengths[i] = static_cast<unsigned char>(length);
        std::memcpy(out + at, in + kFields[i], length);
        at += length;
    }
    std::size_t between = kFields.size();
    for (const Piece& piece : kBetween) {
        std::memcpy(out + between, in + piece.offset, piece.size);
        between += piece.size;
    }
    return RoundedUp(at);
}

std::size_t CompactRecordSize(const std::byte* compact) noexcept {
    return SizeOf(reinterpret_cast<const unsigned char*>(compact));
}

std::size_t ExpandRecord(const std::byte* compact, ScanResponse& out) noexcept {
    const auto* lengths = reinterpret_cast<const unsigned char*>(compact);
    auto* record = reinterpret_cast<unsigned char*>(&out);
    std::size_t between = kFields.size();
    for (const Piece& piece : kBetween) {
        std::memcpy(record + piece.offset, compact + between, piece.size);
        between += piece.size;
    }
    std::size_t at = kFixedSize;
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        std::memcpy(record + kFields[i], compact + at, lengths[i]);
        std::memset(record + kFields[i] + lengths[i], kUnset, kFieldSize - lengths[i]);
        at += lengths[i];
    }
    return SizeOf(lengths);
}

}  // namespace vemo
