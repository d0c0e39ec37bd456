#include "protocol/scan_keys.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "protocol/ascii.h"

namespace vemo {
namespace {

// No word holds a "=", so a key's only "=" is its last but one character:
// every place where a key can stand is found from an "=" with a blank on
// either side and the word before it.
constexpr std::size_t kBlankBeforeEquals = 1;

using KeySet = std::uint16_t;
constexpr KeySet kEveryKey = (1u << kScanKeyCount) - 1;

// The keys whose word has character c (either case) at position from_end,
// counted from the word's end (0 is its last character). With the last two
// characters, an "=" is checked against at most the words that end as the
// text does right before it.
constexpr std::array<KeySet, 256> KeysByCharacterFromEnd(std::size_t from_end) {
    std::array<KeySet, 256> keys{};
    for (std::size_t key = 0; key < kScanKeyCount; ++key) {
        const char c = kScanKeyWords[key][kScanKeyWords[key].size() - 1 - from_end];
        keys[static_cast<unsigned char>(c)] |= static_cast<KeySet>(1u << key);
        keys[static_cast<unsigned char>(ascii::Upper(c))] |= static_cast<KeySet>(1u << key);
    }
    return keys;
}
constexpr std::size_t kCharactersLookedUp = 2;
constexpr std::array<KeySet, 256> kKeysByLastCharacter = KeysByCharacterFromEnd(0);
constexpr std::array<KeySet, 256> kKeysByNextToLastCharacter = KeysByCharacterFromEnd(1);

// No word ends with another, so at most one key ends at a given "=": the
// lookup stops at the first word that matches.
constexpr bool NoWordEndsWithAnother() {
    for (std::string_view a : kScanKeyWords) {
        for (std::string_view b : kScanKeyWords) {
            if (a != b && a.ends_with(b)) return false;
        }
    }
    return true;
}
static_assert(NoWordEndsWithAnother());

constexpr bool WordsAreAtLeastTwoLowerCaseCharactersWithoutEquals() {
    for (std::string_view word : kScanKeyWords) {
        if (word.size() < kCharactersLookedUp) return false;
        for (char c : word) {
            if (c == '=' || ascii::Lower(c) != c) return false;
        }
    }
    return true;
}
static_assert(WordsAreAtLeastTwoLowerCaseCharactersWithoutEquals());

// One character at a time, where eight at once would begin before the text.
bool MatchesCaseBlind(const char* text, std::string_view word) {
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (ascii::Lower(text[i]) != word[i]) return false;
    }
    return true;
}

// Eight characters of the text compared with a word at once: (bytes | fold) &
// mask == pattern, where fold sets the lower-case bit at the word's letters
// (for a letter, only its two cases give it) and mask keeps only the
// characters that belong to the word.
constexpr std::size_t kChunkSize = sizeof(std::uint64_t);

struct Chunk {
    std::uint64_t pattern = 0;
    std::uint64_t mask = 0;
    std::uint64_t fold = 0;
};

constexpr unsigned ShiftOfByte(std::size_t index) {
    return static_cast<unsigned>(
        8 * (std::endian::native == std::endian::little ? index : kChunkSize - 1 - index));
}

// The eight characters from the word's character start on; a negative start
// lies before the word, and those characters are not compared.
constexpr Chunk ChunkOf(std::string_view word, std::ptrdiff_t start) {
    Chunk chunk;
    for (std::size_t i = 0; i < kChunkSize; ++i) {
        const std::ptrdiff_t at = start + static_cast<std::ptrdiff_t>(i);
        if (at < 0) continue;
        const char c = word[static_cast<std::size_t>(at)];
        const bool letter = c >= 'a' && c <= 'z';
        chunk.pattern |= std::uint64_t{static_cast<unsigned char>(c)} << ShiftOfByte(i);
        chunk.mask |= std::uint64_t{0xFF} << ShiftOfByte(i);
        chunk.fold |= std::uint64_t{letter ? 0x20u : 0u} << ShiftOfByte(i);
    }
    return chunk;
}

struct WordChunks {
    Chunk last;   // the eight characters that end with the word
    Chunk first;  // the word's first eight, for a word longer than eight
};

constexpr std::array<WordChunks, kScanKeyCount> kWordChunks = [] {
    std::array<WordChunks, kScanKeyCount> chunks{};
    for (std::size_t key = 0; key < kScanKeyCount; ++key) {
        const std::string_view word = kScanKeyWords[key];
        const auto size = static_cast<std::ptrdiff_t>(word.size());
        chunks[key].last = ChunkOf(word, size - static_cast<std::ptrdiff_t>(kChunkSize));
        if (word.size() > kChunkSize) chunks[key].first = ChunkOf(word, 0);
    }
    return chunks;
}();

constexpr bool NoWordLongerThanTwoChunks() {
    for (std::string_view word : kScanKeyWords) {
        if (word.size() > 2 * kChunkSize) return false;
    }
    return true;
}
static_assert(NoWordLongerThanTwoChunks());

bool ChunkMatches(const char* text, const Chunk& chunk) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, text, sizeof bytes);
    return ((bytes | chunk.fold) & chunk.mask) == chunk.pattern;
}

// Whether the word stands in the text right before word_end; before is the
// number of characters of the text before word_end, at least the word's size.
bool WordEndsAt(const char* word_end, std::size_t before, std::size_t key) {
    const std::string_view word = kScanKeyWords[key];
    if (before < kChunkSize) return MatchesCaseBlind(word_end - word.size(), word);
    const WordChunks& chunks = kWordChunks[key];
    if (!ChunkMatches(word_end - kChunkSize, chunks.last)) return false;
    return word.size() <= kChunkSize || ChunkMatches(word_end - word.size(), chunks.first);
}

}  // namespace

ScanKeyValues FindScanKeys(const char* text) {
    ScanKeyValues values;
    KeySet missing = kEveryKey;
    for (const char* equals = std::strchr(text, '='); equals != nullptr && missing != 0;
         equals = std::strchr(equals + 1, '=')) {
        const auto before = static_cast<std::size_t>(equals - text);
        if (before < kCharactersLookedUp + kBlankBeforeEquals || equals[-1] != ' ' ||
            equals[1] != ' ') {
            continue;
        }
        const char* word_end = equals - kBlankBeforeEquals;
        KeySet candidates = kKeysByLastCharacter[static_cast<unsigned char>(word_end[-1])] &
                            kKeysByNextToLastCharacter[static_cast<unsigned char>(word_end[-2])] &
                            missing;
        for (; candidates != 0; candidates &= static_cast<KeySet>(candidates - 1)) {
            const auto key = static_cast<std::size_t>(std::countr_zero(candidates));
            const std::string_view word = kScanKeyWords[key];
            if (before < word.size() + kBlankBeforeEquals) continue;
            if (!WordEndsAt(word_end, before - kBlankBeforeEquals, key)) continue;
            values.Set(static_cast<ScanKey>(key), equals + 2);  // after "= "
            missing &= static_cast<KeySet>(~(1u << key));
            break;
        }
    }
    return values;
}

}  // namespace vemo
