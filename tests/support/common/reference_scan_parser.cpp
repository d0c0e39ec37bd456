#include "reference_scan_parser.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fl::test {
namespace {

// The answer as read: the text itself for the values, a lowered copy for
// finding the keys (every key is lower case).
struct Answer {
    std::string_view text;
    std::string lowered;
};

Answer Read(const char* text) {
    Answer answer{text, std::string(text)};
    for (char& c : answer.lowered) {
        if ('A' <= c && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    }
    return answer;
}

// Where the value of key starts: right after the key's first place.
std::optional<std::size_t> ValueOf(const Answer& answer, std::string_view key) {
    const std::size_t at = answer.lowered.find(key);
    if (at == std::string::npos) return std::nullopt;
    return at + key.size();
}

bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A number as text-to-integer conversion reads it from position at: blanks,
// an optional sign, then digits (none give 0). Only its low 16 bits are
// kept, which is all that any field holds of it.
std::uint16_t DecimalAt(std::string_view text, std::size_t at) {
    while (at < text.size() && Blank(text[at])) ++at;
    bool minus = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) minus = text[at++] == '-';
    unsigned low = 0;
    while (at < text.size() && '0' <= text[at] && text[at] <= '9') {
        low = (low * 10 + static_cast<unsigned>(text[at++] - '0')) % 0x10000;
    }
    return static_cast<std::uint16_t>(minus ? (0x10000 - low) % 0x10000 : low);
}

std::uint8_t Byte(std::uint16_t number) { return static_cast<std::uint8_t>(number % 0x100); }

// Where the number after the next "." from position at starts, past any ";".
std::optional<std::size_t> AfterNextDot(std::string_view text, std::size_t at) {
    const std::size_t dot = text.find('.', at);
    if (dot == std::string_view::npos) return std::nullopt;
    return dot + 1;
}

// Four dotted numbers, the first one most significant.
void FillAddress(std::string_view text, std::size_t at, std::uint32_t& address,
                 std::uint8_t& valid) {
    std::uint32_t value = Byte(DecimalAt(text, at));
    int read = 1;
    for (std::optional<std::size_t> next = at; read < 4; ++read) {
        next = AfterNextDot(text, *next);
        if (!next) break;
        value = value * 0x100 + Byte(DecimalAt(text, *next));
    }
    address = value;
    valid = read == 4 ? 1 : 0;
}

void FillText(std::string_view text, std::size_t at, char (&field)[VEMO_TEXT_FIELD_SIZE],
              std::uint8_t& valid) {
    std::string_view value = text.substr(at);
    value = value.substr(0, value.find(';'));
    value = value.substr(0, VEMO_TEXT_FIELD_SIZE - 1);
    value.copy(field, value.size());
    field[value.size()] = '\0';
    valid = 1;
}

void FillSwitch(const Answer& answer, std::size_t at, std::uint8_t& field, std::uint8_t& valid) {
    const std::string_view value = std::string_view(answer.lowered).substr(at);
    const bool off = value.starts_with("off");
    const bool on = !off && value.starts_with("on");
    field = on ? 1 : 0;
    valid = off || on ? 1 : 0;
}

int HexDigit(std::string_view text, std::size_t at) {
    if (at >= text.size()) return -1;
    const char c = text[at];
    if ('0' <= c && c <= '9') return c - '0';
    const char lower = static_cast<char>(c | 0x20);
    if ('a' <= lower && lower <= 'f') return lower - 'a' + 10;
    return -1;
}

struct HexByte {
    std::uint8_t value;
    std::size_t end;
};

// One hexadecimal number as formatted input reads it: blanks, an optional
// sign, an optional "0x" before a digit, then digits; its low 8 bits, and
// where it ended. Nothing without a digit.
std::optional<HexByte> HexAt(std::string_view text, std::size_t at) {
    while (at < text.size() && Blank(text[at])) ++at;
    bool minus = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) minus = text[at++] == '-';
    if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] | 0x20) == 'x' &&
        HexDigit(text, at + 2) >= 0) {
        at += 2;
    }
    if (HexDigit(text, at) < 0) return std::nullopt;
    unsigned low = 0;
    for (; HexDigit(text, at) >= 0; ++at) {
        low = (low * 16 + static_cast<unsigned>(HexDigit(text, at))) % 0x100;
    }
    return HexByte{static_cast<std::uint8_t>(minus ? (0x100 - low) % 0x100 : low), at};
}

// Six hexadecimal numbers joined by single "-"; nothing unless all six are read.
std::optional<MacAddress> MacAt(std::string_view text, std::size_t at) {
    MacAddress mac{};
    for (std::size_t i = 0; i < sizeof mac.bytes; ++i) {
        if (i > 0) {
            if (at >= text.size() || text[at] != '-') return std::nullopt;
            ++at;
        }
        const auto number = HexAt(text, at);
        if (!number) return std::nullopt;
        mac.bytes[i] = number->value;
        at = number->end;
    }
    return mac;
}

enum class Form { kProtocol, kVersion, kMac, kAddress, kSwitch, kText };

struct Key {
    std::string_view key;
    Form form;
    // Where the field and its flag lie in the record: one table for every key.
    std::size_t field;
    std::size_t flag;
};

#define FL_KEY(text, form, field, flag) \
    Key { text, form, offsetof(ScanResponse, field), offsetof(ScanResponse, flag) }

const std::array<Key, 13> kKeys = {
    FL_KEY("protocol version = ", Form::kProtocol, protocol_major, protocol_valid),
    FL_KEY("fb type = ", Form::kText, fb_type, fb_type_valid),
    FL_KEY("module version = ", Form::kVersion, version_major, version_valid),
    FL_KEY("mac = ", Form::kMac, mac, mac_valid),
    FL_KEY("ip = ", Form::kAddress, ip, ip_valid),
    FL_KEY("sn = ", Form::kAddress, sn, sn_valid),
    FL_KEY("gw = ", Form::kAddress, gw, gw_valid),
    FL_KEY("dhcp = ", Form::kSwitch, dhcp, dhcp_valid),
    FL_KEY("pswd = ", Form::kSwitch, pswd, pswd_valid),
    FL_KEY("hn = ", Form::kText, hn, hn_valid),
    FL_KEY("dns1 = ", Form::kAddress, dns1, dns1_valid),
    FL_KEY("dns2 = ", Form::kAddress, dns2, dns2_valid),
    FL_KEY("seed = ", Form::kText, seed, seed_valid),
};

#undef FL_KEY

template <typename T>
T& At(ScanResponse& record, std::size_t offset) {
    return *reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(&record) + offset);
}

void Fill(const Answer& answer, const Key& key, std::size_t at, ScanResponse& record) {
    const std::string_view text = answer.text;
    std::uint8_t& flag = At<std::uint8_t>(record, key.flag);
    switch (key.form) {
        case Form::kProtocol: {
            // The major number stays even without a minor one.
            record.protocol_major = Byte(DecimalAt(text, at));
            if (const auto minor = AfterNextDot(text, at)) {
                record.protocol_minor = Byte(DecimalAt(text, *minor));
                flag = 1;
            }
            break;
        }
        case Form::kVersion: {
            record.version_major = Byte(DecimalAt(text, at));
            const auto minor = AfterNextDot(text, at);
            if (!minor) break;
            record.version_minor = Byte(DecimalAt(text, *minor));
            const auto build = AfterNextDot(text, *minor);
            if (!build) break;
            record.version_build = DecimalAt(text, *build);
            flag = 1;
            break;
        }
        case Form::kMac:
            if (const auto mac = MacAt(text, at)) {
                record.mac = *mac;
                flag = 1;
            }
            break;
        case Form::kAddress:
            FillAddress(text, at, At<std::uint32_t>(record, key.field), flag);
            break;
        case Form::kSwitch:
            FillSwitch(answer, at, At<std::uint8_t>(record, key.field), flag);
            break;
        case Form::kText:
            FillText(text, at, At<char[VEMO_TEXT_FIELD_SIZE]>(record, key.field), flag);
            break;
    }
}

}  // namespace

void ReferenceParseScanAnswer(const char* text, ScanResponse& record) {
    for (const Key& key : kKeys) At<std::uint8_t>(record, key.flag) = 0;
    if (text == nullptr) return;
    const Answer answer = Read(text);
    for (const Key& key : kKeys) {
        if (const auto at = ValueOf(answer, key.key)) Fill(answer, key, *at, record);
    }
}

// Returns decimal offsets parted by spaces, such as "4 17", or an empty text when the records are
// equal. Every byte of the struct is compared, including padding if it has any and text left
// behind a closing NUL.
std::string DifferingBytes(const ScanResponse& a, const ScanResponse& b) {
    const auto* x = reinterpret_cast<const std::uint8_t*>(&a);
    const auto* y = reinterpret_cast<const std::uint8_t*>(&b);
    std::string offsets;
    for (std::size_t i = 0; i < sizeof(ScanResponse); ++i) {
        if (x[i] == y[i]) continue;
        // Appended piece by piece: g++ 12 at -O3 misreads
        // `" " + std::to_string(i)` as an overlapping copy (-Wrestrict).
        if (!offsets.empty()) offsets += ' ';
        offsets += std::to_string(i);
    }
    return offsets;
}

}  // namespace fl::test
