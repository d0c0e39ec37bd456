// A scan-answer record as the answer queue keeps it: the 64 bytes that are
// not text as they are, and of each of the three 128-byte text fields only
// the bytes before its tail of 0xFF bytes. A parsed field is its text and a
// zero byte, an absent one nothing; so a record of a real answer takes some
// 100 bytes of the queue's memory instead of 448, and a burst fills a
// quarter as many fresh pages.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "vemo/vemo.h"

namespace vemo {

// The most bytes a compact record takes (all three fields without a 0xFF
// byte at their end); every record's size is a multiple of 8.
inline constexpr std::size_t kLargestCompactRecord = 456;

// Of each text field (fb_type, hn, seed), the bytes before its tail of 0xFF
// bytes: for a record preset to 0xFF, those the parser wrote.
using KeptLengths = std::array<std::uint8_t, 3>;
KeptLengths KeptLengthsOf(const ScanResponse& record) noexcept;

// Writes record compact to out (room for kLargestCompactRecord bytes) and
// gives the bytes it took; kept as KeptLengthsOf gives them.
std::size_t CompactRecord(const ScanResponse& record, const KeptLengths& kept,
                          std::byte* out) noexcept;
// The bytes the compact record at compact takes.
std::size_t CompactRecordSize(const std::byte* compact) noexcept;
// Expands the compact record at compact into out, byte for byte the record
// it was made of, and gives the bytes it took.
std::size_t ExpandRecord(const std::byte* compact, ScanResponse& out) noexcept;

}  // namespace vemo
