/*
 * Hashes a text in 64-byte blocks and turns the digest into hex. Md5Hex calls Md5Digest, which
 * sends the text, the padding and the length through Update; Update collects bytes in state.block
 * and runs TransformBlock whenever the block is full, folding it into the four state words. The
 * digest may be read only after the length has gone in, since that completes the last block.
 */
#include "crypto/md5.h"

#include <cstring>

#include "crypto/secure_wipe.h"

namespace fl {
namespace {

// The working state of one digest. It has seen (parts of) a password, so it is
// wiped once the digest has been taken.
struct Md5State {
    std::uint32_t word[4];
    // Bits taken in so far, padding included; its byte count modulo 64 is also the fill level of
    // block.
    std::uint64_t bitCount;
    std::uint8_t block[64];
    std::uint32_t x[16];  // the block decoded into little-endian words
};

constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr unsigned kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// bits must be 1 to 31: with 0 the right shift would be by 32, which is undefined for a 32-bit
// value.
constexpr std::uint32_t RotateLeft(std::uint32_t value, unsigned bits) {
    return (value << bits) | (value >> (32u - bits));
}

void TransformBlock(Md5State& state) {
    for (unsigned i = 0; i < 16; ++i) {
        state.x[i] = static_cast<std::uint32_t>(state.block[4 * i]) |
                     static_cast<std::uint32_t>(state.block[4 * i + 1]) << 8 |
                     static_cast<std::uint32_t>(state.block[4 * i + 2]) << 16 |
                     static_cast<std::uint32_t>(state.block[4 * i + 3]) << 24;
    }
    std::uint32_t a = state.word[0], b = state.word[1], c = state.word[2], d = state.word[3];
    for (unsigned i = 0; i < 64; ++i) {
        std::uint32_t f;
        unsigned g;
        // Each group of 16 steps mixes b, c and d in its own way and visits the 16 words in its
        // own order: step 17 takes word (5 * 17 + 1) % 16 = 6.
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // Computed before the shuffle below, which overwrites the a and b it reads.
        const std::uint32_t next = b + RotateLeft(a + f + kSine[i] + state.x[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state.word[0] += a;
    state.word[1] += b;
    state.word[2] += c;
    state.word[3] += d;
    // The round variables held password-derived values too.
    SecureWipeObject(a);
    SecureWipeObject(b);
    SecureWipeObject(c);
    SecureWipeObject(d);
}

void Update(Md5State& state, const std::uint8_t* data, std::size_t size) {
    std::size_t used = static_cast<std::size_t>((state.bitCount / 8) % 64);
    state.bitCount += static_cast<std::uint64_t>(size) * 8;
    while (size > 0) {
        // Takes no more than the free part of the block: with 60 bytes held and 10 to add, 4
        // complete the block and 6 start the next.
        const std::size_t take = size < 64 - used ? size : 64 - used;
        std::memcpy(state.block + used, data, take);
        used += take;
        data += take;
        size -= take;
        if (used == 64) {
            TransformBlock(state);
            used = 0;
        }
    }
}

}  // namespace

std::array<std::uint8_t, 16> Md5Digest(std::string_view bytes) {
    Md5State state{{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, 0, {}, {}};
    Update(state, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());

    // Padding: one 1 bit, zeros up to 56 bytes modulo 64, then the bit count.
    std::uint8_t length[8];
    // Read before the padding goes in, because Update adds the padding to state.bitCount and the
    // length must cover the text alone.
    const std::uint64_t bitCount = state.bitCount;
    for (unsigned i = 0; i < 8; ++i) length[i] = static_cast<std::uint8_t>(bitCount >> (8 * i));
    const std::size_t used = static_cast<std::size_t>((bitCount / 8) % 64);
    // Leaves exactly 8 bytes for the length: 3 bytes held need 53 of padding, while 60 held need
    // 60, which run on into a further block. At least one byte is added, and at most 64, the size
    // of kPadding.
    const std::size_t padding = used < 56 ? 56 - used : 120 - used;
    static constexpr std::uint8_t kPadding[64] = {0x80};
    Update(state, kPadding, padding);
    Update(state, length, sizeof length);

    std::array<std::uint8_t, 16> digest{};
    for (unsigned i = 0; i < 16; ++i) {
        // Low byte of each word first, matching how the block was decoded.
        digest[i] = static_cast<std::uint8_t>(state.word[i / 4] >> (8 * (i % 4)));
    }
    SecureWipeObject(state);
    SecureWipeObject(length);
    return digest;
}

Md5HexText Md5Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::array<std::uint8_t, 16> digest = Md5Digest(bytes);
    Md5HexText hex{};
    for (std::size_t i = 0; i < digest.size(); ++i) {
        hex[2 * i] = kDigits[digest[i] >> 4];
        hex[2 * i + 1] = kDigits[digest[i] & 0x0F];
    }
    hex[kMd5HexLength] = '\0';
    SecureWipeObject(digest);
    return hex;
}

}  // namespace fl
