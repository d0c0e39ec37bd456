/*
 * Fills a ScanResponse from the text of an answer by searching the whole text anew for each key,
 * and lists the bytes in which two records differ. ReferenceParseScanAnswer clears the valid
 * flags, then passes the text after each key it finds to the reader for that kind of value.
 * Numbers wrap at 32 bits and are then cut to the width of their field. A key that is missing
 * leaves its value bytes as the caller had them, so records to be compared with DifferingBytes
 * must start out with the same contents.
 */
#include "reference_scan_parser.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace fl::test {
namespace {

constexpr std::size_t kTextFieldSize = VEMO_TEXT_FIELD_SIZE;
// One byte of the field is kept for the closing NUL.
constexpr std::size_t kMaxTextValueLength = kTextFieldSize - 1;
constexpr std::size_t kMacNumberCount = 6;

// The range from tab to carriage return holds the five ASCII control spaces; unlike isspace, this
// doesn't depend on the locale.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Gives -1 for anything else, the closing NUL included, which is what stops the loops in ReadHex.
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const char lower = AsciiLower(c);
    if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
    return -1;
}

// Keeps the low eight bits: 300 becomes 44.
std::uint8_t Low8(std::uint32_t value) { return static_cast<std::uint8_t>(value & 0xFFu); }

// Returns the place just after the prefix, or nullptr. Text that ends early differs at its NUL, so
// nothing beyond it is read.
const char* SkipPrefixCaseBlind(const char* text, const char* prefix) {
    for (; *prefix != '\0'; ++text, ++prefix) {
        if (AsciiLower(*text) != AsciiLower(*prefix)) return nullptr;
    }
    return text;
}

// The search per key that the library's parser replaced.
const char* FindValue(const char* text, const char* key) {
    // The first match counts, at any position and also inside a longer word: "skip = 5" answers a
    // search for "ip = ".
    for (; *text != '\0'; ++text) {
        if (const char* value = SkipPrefixCaseBlind(text, key)) return value;
    }
    return nullptr;
}

// Skips spaces, takes one sign and stops at the first character that is no digit; without digits
// the result is 0. Unsigned arithmetic makes overflow wrap, so "4294967297" gives 1 and "-1" gives
// 0xFFFFFFFF.
std::uint32_t ReadDecimal(const char* text) {
    while (IsSpace(*text)) ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    std::uint32_t value = 0;
    for (; IsDigit(*text); ++text) value = value * 10u + static_cast<std::uint32_t>(*text - '0');
    return negative ? 0u - value : value;
}

const char* NextDottedNumber(const char* text) {
    const char* dot = std::strchr(text, '.');
    return dot != nullptr ? dot + 1 : nullptr;
}

// end is where reading stopped, so the caller can go on from there; value counts only when read is
// true.
struct HexNumber {
    bool read;
    std::uint32_t value;
    const char* end;
};

HexNumber ReadHex(const char* text) {
    while (IsSpace(*text)) ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    // The 0x is skipped only when a hex digit follows. In "0xg" the number is the 0 alone and end
    // points at the x.
    if (text[0] == '0' && AsciiLower(text[1]) == 'x' && HexDigitValue(text[2]) >= 0) text += 2;
    if (HexDigitValue(*text) < 0) return {false, 0, text};
    std::uint32_t value = 0;
    for (int digit = HexDigitValue(*text); digit >= 0; digit = HexDigitValue(*++text)) {
        // Wraps at 32 bits, so the last eight digits decide.
        value = value * 16u + static_cast<std::uint32_t>(digit);
    }
    return {true, negative ? 0u - value : value, text};
}

// Returns how many numbers were read before the first mismatch; bytes of mac from that count on
// are untouched.
std::size_t ReadMac(const char* text, MacAddress& mac) {
    for (std::size_t count = 0; count < kMacNumberCount; ++count) {
        if (count > 0) {
            if (*text != '-') return count;
            // One dash is the separator; a second one is taken by ReadHex as a sign, so "--1"
            // stores FF.
            ++text;
        }
        const HexNumber number = ReadHex(text);
        if (!number.read) return count;
        mac.bytes[count] = Low8(number.value);
        text = number.end;
    }
    return kMacNumberCount;
}

void ReadAddress(const char* value, std::uint32_t& field, std::uint8_t& valid) {
    std::uint32_t address = Low8(ReadDecimal(value));
    const char* number = value;
    valid = 1;
    for (int i = 0; i < 3; ++i) {
        number = NextDottedNumber(number);
        if (number == nullptr) {
            valid = 0;
            break;
        }
        address = (address << 8) | Low8(ReadDecimal(number));
    }
    // Stored even when numbers are missing: "10.5" leaves 0x0A05 in the field with valid at 0.
    field = address;
}

// Copies up to ';', the end of the text or the room in the field, whichever comes first. An empty
// value is valid too, and bytes after the closing NUL keep their old contents.
void ReadText(const char* value, char (&field)[kTextFieldSize], std::uint8_t& valid) {
    std::size_t length = 0;
    while (length < kMaxTextValueLength && value[length] != '\0' && value[length] != ';') ++length;
    std::memcpy(field, value, length);
    field[length] = '\0';
    valid = 1;
}

// Compares beginnings only, so "online" counts as on. Any other word clears both the value and its
// flag.
void ReadOnOff(const char* value, std::uint8_t& field, std::uint8_t& valid) {
    if (SkipPrefixCaseBlind(value, "off") != nullptr) {
        field = 0;
        valid = 1;
    } else if (SkipPrefixCaseBlind(value, "on") != nullptr) {
        field = 1;
        valid = 1;
    } else {
        field = 0;
        valid = 0;
    }
}

// The major number is stored before the dot is looked for, so a value without one changes it and
// leaves the flag at 0.
void ReadProtocolVersion(const char* value, ScanResponse& record) {
    record.protocol_major = Low8(ReadDecimal(value));
    const char* minor = NextDottedNumber(value);
    if (minor == nullptr) return;
    record.protocol_minor = Low8(ReadDecimal(minor));
    record.protocol_valid = 1;
}

void ReadModuleVersion(const char* value, ScanResponse& record) {
    record.version_major = Low8(ReadDecimal(value));
    const char* minor = NextDottedNumber(value);
    if (minor == nullptr) return;
    record.version_minor = Low8(ReadDecimal(minor));
    const char* build = NextDottedNumber(minor);
    if (build == nullptr) return;
    // The build number keeps 16 bits: 70000 becomes 4464.
    record.version_build = static_cast<std::uint16_t>(ReadDecimal(build) & 0xFFFFu);
    record.version_valid = 1;
}

// Reads into a local address first, so an incomplete one leaves record.mac unchanged.
void ReadModuleMac(const char* value, ScanResponse& record) {
    MacAddress mac{};
    if (ReadMac(value, mac) != kMacNumberCount) return;
    record.mac = mac;
    record.mac_valid = 1;
}

}  // namespace

// The flags are cleared before the null check, so a null text gives a record without valid fields;
// the values themselves are not reset.
void ReferenceParseScanAnswer(const char* text, ScanResponse& record) {
    record.protocol_valid = 0;
    record.fb_type_valid = 0;
    record.version_valid = 0;
    record.mac_valid = 0;
    record.ip_valid = 0;
    record.sn_valid = 0;
    record.gw_valid = 0;
    record.dhcp_valid = 0;
    record.pswd_valid = 0;
    record.hn_valid = 0;
    record.dns1_valid = 0;
    record.dns2_valid = 0;
    record.seed_valid = 0;
    if (text == nullptr) return;

    // Each search starts at the beginning of the text, so the order of entries in the answer
    // doesn't matter.
    if (const char* v = FindValue(text, "protocol version = ")) ReadProtocolVersion(v, record);
    if (const char* v = FindValue(text, "fb type = "))
        ReadText(v, record.fb_type, record.fb_type_valid);
    if (const char* v = FindValue(text, "module version = ")) ReadModuleVersion(v, record);
    if (const char* v = FindValue(text, "mac = ")) ReadModuleMac(v, record);
    if (const char* v = FindValue(text, "ip = ")) ReadAddress(v, record.ip, record.ip_valid);
    if (const char* v = FindValue(text, "sn = ")) ReadAddress(v, record.sn, record.sn_valid);
    if (const char* v = FindValue(text, "gw = ")) ReadAddress(v, record.gw, record.gw_valid);
    if (const char* v = FindValue(text, "dhcp = ")) ReadOnOff(v, record.dhcp, record.dhcp_valid);
    if (const char* v = FindValue(text, "pswd = ")) ReadOnOff(v, record.pswd, record.pswd_valid);
    if (const char* v = FindValue(text, "hn = ")) ReadText(v, record.hn, record.hn_valid);
    if (const char* v = FindValue(text, "dns1 = ")) ReadAddress(v, record.dns1, record.dns1_valid);
    if (const char* v = FindValue(text, "dns2 = ")) ReadAddress(v, record.dns2, record.dns2_valid);
    if (const char* v = FindValue(text, "seed = ")) ReadText(v, record.seed, record.seed_valid);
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
