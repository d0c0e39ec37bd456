#include "protocol/module_form.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "protocol/scan_keys.h"
#include "protocol/value_forms.h"

namespace vemo {
namespace {

using value_forms::Low8;

constexpr std::size_t kTextFieldSize = VEMO_TEXT_FIELD_SIZE;

// An item's head: its key's word and " = ".
constexpr std::string_view kHeadEnd = " = ";

constexpr std::size_t HeadSize(std::size_t key) {
    return kScanKeyWords[key].size() + kHeadEnd.size();
}

constexpr char HeadCharacter(std::size_t key, std::size_t i) {
    const std::string_view word = kScanKeyWords[key];
    return i < word.size() ? word[i] : kHeadEnd[i - word.size()];
}

// A head is compared eight bytes at a time at three places: its start, 8
// bytes on and its last 8 bytes (each its start for a head of 8 bytes or
// less), the bytes beyond it masked out. Constants of the key, so the
// comparison is three loads and no loop: a loop per item on the head's size
// was mispredicted at every item.
constexpr std::size_t kWordBytes = sizeof(std::uint64_t);

struct HeadPlace {
    std::size_t at;
    std::uint64_t bytes;
    std::uint64_t mask;
};

constexpr HeadPlace PlaceOf(std::size_t key, std::size_t at) {
    HeadPlace place{at, 0, 0};
    for (std::size_t i = 0; i < kWordBytes && at + i < HeadSize(key); ++i) {
        const auto shift = static_cast<unsigned>(
            8 * (std::endian::native == std::endian::little ? i : kWordBytes - 1 - i));
        place.bytes |= std::uint64_t{static_cast<unsigned char>(HeadCharacter(key, at + i))}
                       << shift;
        place.mask |= std::uint64_t{0xFF} << shift;
    }
    return place;
}

constexpr bool NoHeadLongerThanThreeWords() {
    for (std::size_t key = 0; key < kScanKeyCount; ++key) {
        if (HeadSize(key) > 3 * kWordBytes) return false;
    }
    return true;
}
static_assert(NoHeadLongerThanThreeWords());

std::uint64_t WordAt(const char* text) {
    std::uint64_t word;
    std::memcpy(&word, text, sizeof word);
    return word;
}

// Whether the head of Key starts text, of which left bytes remain before its
// zero byte.
template <std::size_t Key>
bool HeadAt(const char* text, std::size_t left) {
    constexpr std::size_t kSize = HeadSize(Key);
    constexpr HeadPlace kFirst = PlaceOf(Key, 0);
    constexpr HeadPlace kSecond = PlaceOf(Key, kSize > 2 * kWordBytes ? kWordBytes : 0);
    constexpr HeadPlace kLast = PlaceOf(Key, kSize > kWordBytes ? kSize - kWordBytes : 0);
    if (left < std::max(kSize, kWordBytes)) {
        // Too near the end for whole words.
        for (std::size_t i = 0; i < kSize; ++i) {
            if (i == left || text[i] != HeadCharacter(Key, i)) return false;
        }
        return true;
    }
    const std::uint64_t differs = ((WordAt(text + kFirst.at) ^ kFirst.bytes) & kFirst.mask) |
                                  ((WordAt(text + kSecond.at) ^ kSecond.bytes) & kSecond.mask) |
                                  ((WordAt(text + kLast.at) ^ kLast.bytes) & kLast.mask);
    return differs == 0;
}

// Copied while searched for its end: a copy of a length known only then
// compiled to a string instruction that took longer than the search.
const char* ReadPlainText(const char* value, char (&field)[kTextFieldSize], std::uint8_t& valid,
                          std::uint8_t& written) {
    std::size_t length = 0;
    for (; value[length] != ';'; ++length) {
        if (value[length] == '\0' || value[length] == '=' ||
            length == value_forms::kMaxTextLength) {
            return nullptr;
        }
        field[length] = value[length];
    }
    field[length] = '\0';
    valid = 1;
    written = static_cast<std::uint8_t>(length + 1);
    return value + length;
}

// "on" or "off", in lower case; the general rule reads either case.
const char* ReadPlainOnOff(const char* value, std::uint8_t& field, std::uint8_t& valid) {
    if (value[0] != 'o') return nullptr;
    if (value[1] == 'n') {
        field = 1;
        valid = 1;
        return value + 2;
    }
    if (value[1] == 'f' && value[2] == 'f') {
        field = 0;
        valid = 1;
        return value + 3;
    }
    return nullptr;
}

const char* ReadPlainAddressOf(const char* value, std::uint32_t& field, std::uint8_t& valid) {
    const char* end = value_forms::ReadPlainAddress(value, field);
    if (end != nullptr) valid = 1;
    return end;
}

// The end of Key's value at value, or nullptr when it is not in its form.
template <std::size_t Key>
const char* ReadPlainValue(const char* value, ScanResponse& record, TextBytesWritten& written) {
    constexpr auto kKey = static_cast<ScanKey>(Key);
    if constexpr (kKey == ScanKey::ProtocolVersion) {
        std::array<std::uint32_t, 2> numbers;
        const char* end = value_forms::ReadPlainNumbers(value, numbers);
        if (end == nullptr) return nullptr;
        record.protocol_major = Low8(numbers[0]);
        record.protocol_minor = Low8(numbers[1]);
        record.protocol_valid = 1;
        return end;
    } else if constexpr (kKey == ScanKey::ModuleVersion) {
        std::array<std::uint32_t, 3> numbers;
        const char* end = value_forms::ReadPlainNumbers(value, numbers);
        if (end == nullptr) return nullptr;
        record.version_major = Low8(numbers[0]);
        record.version_minor = Low8(numbers[1]);
        record.version_build = static_cast<std::uint16_t>(numbers[2] & 0xFFFFu);
        record.version_valid = 1;
        return end;
    } else if constexpr (kKey == ScanKey::Mac) {
        const char* end = value_forms::ReadPlainMac(value, record.mac);
        if (end != nullptr) record.mac_valid = 1;
        return end;
    } else if constexpr (kKey == ScanKey::FbType) {
        return ReadPlainText(value, record.fb_type, record.fb_type_valid, written.fb_type);
    } else if constexpr (kKey == ScanKey::Hn) {
        return ReadPlainText(value, record.hn, record.hn_valid, written.hn);
    } else if constexpr (kKey == ScanKey::Seed) {
        return ReadPlainText(value, record.seed, record.seed_valid, written.seed);
    } else if constexpr (kKey == ScanKey::Ip) {
        return ReadPlainAddressOf(value, record.ip, record.ip_valid);
    } else if constexpr (kKey == ScanKey::Sn) {
        return ReadPlainAddressOf(value, record.sn, record.sn_valid);
    } else if constexpr (kKey == ScanKey::Gw) {
        return ReadPlainAddressOf(value, record.gw, record.gw_valid);
    } else if constexpr (kKey == ScanKey::Dns1) {
        return ReadPlainAddressOf(value, record.dns1, record.dns1_valid);
    } else if constexpr (kKey == ScanKey::Dns2) {
        return ReadPlainAddressOf(value, record.dns2, record.dns2_valid);
    } else if constexpr (kKey == ScanKey::Dhcp) {
        return ReadPlainOnOff(value, record.dhcp, record.dhcp_valid);
    } else {
        static_assert(kKey == ScanKey::Pswd);
        return ReadPlainOnOff(value, record.pswd, record.pswd_valid);
    }
}

// Reads Key's item when it starts text and moves text past it; false when
// it starts text but its value is not in its form.
template <std::size_t Key>
bool ReadItemIfThere(const char*& text, const char* end, ScanResponse& record,
                     TextBytesWritten& written) {
    if (!HeadAt<Key>(text, static_cast<std::size_t>(end - text))) return true;
    const char* value_end = ReadPlainValue<Key>(text + HeadSize(Key), record, written);
    if (value_end == nullptr || *value_end != ';') return false;
    text = value_end + 1;
    return true;
}

// The keys in their order, unrolled: a branch of its own for each key's item
// is predicted as modules write them, where a loop over the items and a
// switch on the key were mispredicted often.
template <std::size_t... Key>
bool ReadItems(const char*& text, const char* end, ScanResponse& record, TextBytesWritten& written,
               std::index_sequence<Key...>) {
    return (ReadItemIfThere<Key>(text, end, record, written) && ...);
}

}  // namespace

bool ReadModuleForm(const char* text, ScanResponse& record, TextBytesWritten& written) {
    const char* const end = text + std::strlen(text);
    return ReadItems(text, end, record, written, std::make_index_sequence<kScanKeyCount>()) &&
           text == end;
}

}  // namespace vemo
