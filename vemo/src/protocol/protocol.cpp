/*
 * Turns module answers into records and callers' requests into the texts that are sent. An
 * incoming text is first sorted by ClassifyAnswer; a scan answer is then read by ParseScanAnswer,
 * which tries the one-pass ReadModuleForm and falls back to finding the keys and reading each
 * value with the lenient readers below. Those readers take a pointer into the text and stop by
 * themselves at the value's end, so nothing is copied or cut up first. In the other direction the
 * Format functions append pieces to a BoundedText, which remembers a piece that did not fit, so a
 * configure request comes out whole or not at all.
 */
#include "protocol/protocol.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "protocol/ascii.h"
#include "protocol/module_form.h"
#include "protocol/scan_keys.h"
#include "protocol/value_forms.h"

namespace vemo {
namespace {

constexpr std::size_t kTextFieldSize = VEMO_TEXT_FIELD_SIZE;

using ascii::IsDigit;
using ascii::IsSpace;
using value_forms::HexDigitValue;
using value_forms::kMacNumberCount;
using value_forms::kMaxTextLength;
using value_forms::Low8;

// The text right after prefix when text starts with it, case-blind; else nullptr.
const char* SkipPrefixCaseBlind(const char* text, const char* prefix) {
    // A text shorter than the prefix ends the loop too: its zero byte differs from the prefix's
    // character, so nothing beyond it is read.
    for (; *prefix != '\0'; ++text, ++prefix) {
        if (ascii::Lower(*text) != ascii::Lower(*prefix)) return nullptr;
    }
    return text;
}

// Leading white space, an optional sign, digits; no digits give 0. Wraps
// around instead of overflowing: callers keep only the low bits anyway.
std::uint32_t ReadDecimal(const char* text) {
    while (IsSpace(*text)) ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    std::uint32_t value = 0;
    // Unsigned arithmetic wraps modulo 2^32, so 4294967297 reads as 1; with a signed type the
    // overflow would be undefined.
    for (; IsDigit(*text); ++text) value = value * 10u + static_cast<std::uint32_t>(*text - '0');
    return negative ? 0u - value : value;
}

// The number after the next "." from text on; the search runs past ";" to the
// end of the text. A plain loop: the "." is nearly always a few characters
// on, where a call to strchr costs more than the search.
const char* NextDottedNumber(const char* text) {
    for (; *text != '\0'; ++text) {
        // The result may point at the closing zero byte: for "1." ReadDecimal then finds no digits
        // and gives 0, and the number still counts as present.
        if (*text == '.') return text + 1;
    }
    return nullptr;
}

// Result of ReadHex: end is the first character not consumed, where ReadMac goes on to look for
// its "-".
struct HexNumber {
    bool read;
    std::uint32_t value;
    const char* end;
};

// Hexadecimal number as formatted input reads it: white space skipped, an
// optional sign and "0x", upper or lower case digits; wraps around on overflow.
HexNumber ReadHex(const char* text) {
    while (IsSpace(*text)) ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    // "0x" is skipped only when a digit follows; otherwise the "0" is itself the number and
    // reading stops at the "x". The tests run left to right, so text[2] is looked at only after an
    // "x" and never lies beyond the zero byte.
    if (text[0] == '0' && ascii::Lower(text[1]) == 'x' && HexDigitValue(text[2]) >= 0) text += 2;
    if (HexDigitValue(*text) < 0) return {false, 0, text};
    std::uint32_t value = 0;
    for (int digit = HexDigitValue(*text); digit >= 0; digit = HexDigitValue(*++text)) {
        value = value * 16u + static_cast<std::uint32_t>(digit);
    }
    return {true, negative ? 0u - value : value, text};
}

// Reads up to six numbers joined by single "-" into mac, from the first byte
// on, and gives how many were read; the bytes after those keep their value.
std::size_t ReadMac(const char* text, MacAddress& mac) {
    // The plain form is tried first; when it does not match, the loop starts again from the first
    // number.
    if (value_forms::ReadPlainMac(text, mac) != nullptr) return kMacNumberCount;
    for (std::size_t count = 0; count < kMacNumberCount; ++count) {
        if (count > 0) {
            // The "-" must follow the number directly, but ReadHex allows white space and a sign
            // after it: in "1--2" the first "-" joins and the second negates, giving the bytes 01
            // and FE.
            if (*text != '-') return count;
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
    if (value_forms::ReadPlainAddress(value, field) != nullptr) {
        valid = 1;
        return;
    }
    std::uint32_t address = Low8(ReadDecimal(value));
    const char* number = value;
    valid = 1;
    for (int i = 0; i < 3; ++i) {
        number = NextDottedNumber(number);
        if (number == nullptr) {
            valid = 0;
            break;
        }
        // Each number is cut to its low byte, so 300 counts as 44 and can't spill into its
        // neighbour.
        address = (address << 8) | Low8(ReadDecimal(number));
    }
    // Written even when a number is missing: "10.1" with no later "." leaves 0x0A01 here and valid
    // at 0, so the field means something only together with its flag.
    field = address;
}

// Copies up to the ";", the text's end or kMaxTextLength characters; a longer value is cut, not
// refused, and unlike in the plain form a "=" is kept. kMaxTextLength must stay below the field's
// size, or the zero byte would land outside it.
void ReadText(const char* value, char (&field)[kTextFieldSize], std::uint8_t& valid,
              std::uint8_t& written) {
    std::size_t length = 0;
    while (length < kMaxTextLength && value[length] != '\0' && value[length] != ';') ++length;
    std::memcpy(field, value, length);
    field[length] = '\0';
    valid = 1;
    // Counts the zero byte too: "abc" gives 4. Bytes of the field past this count are left as they
    // were.
    written = static_cast<std::uint8_t>(length + 1);
}

// Only the start of the value counts, in either case: "Offline" reads as off. Anything else clears
// both the field and its flag.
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

// The flag is set last and relies on ParseScanAnswer having cleared it: for "2" with no later "."
// the major number is stored but the version stays invalid.
void ReadProtocolVersion(const char* value, ScanResponse& record) {
    record.protocol_major = Low8(ReadDecimal(value));
    const char* minor = NextDottedNumber(value);
    if (minor == nullptr) return;
    record.protocol_minor = Low8(ReadDecimal(minor));
    record.protocol_valid = 1;
}

// Each search starts at the number found before, so "1.4.700" gives 1, 4 and 700. The build keeps
// 16 bits, where the other two keep 8.
void ReadModuleVersion(const char* value, ScanResponse& record) {
    record.version_major = Low8(ReadDecimal(value));
    const char* minor = NextDottedNumber(value);
    if (minor == nullptr) return;
    record.version_minor = Low8(ReadDecimal(minor));
    const char* build = NextDottedNumber(minor);
    if (build == nullptr) return;
    record.version_build = static_cast<std::uint16_t>(ReadDecimal(build) & 0xFFFFu);
    record.version_valid = 1;
}

void ReadModuleMac(const char* value, ScanResponse& record) {
    // Read into a local first, so that a MAC with fewer than six numbers does not get copied into
    // the record in part.
    MacAddress mac{};
    if (ReadMac(value, mac) != kMacNumberCount) return;
    record.mac = mac;
    record.mac_valid = 1;
}

// Appends to a fixed buffer of Size bytes and remembers whether everything
// fitted together with the closing zero byte.
template <std::size_t Size>
class BoundedText {
  public:
    explicit BoundedText(char (&buffer)[Size]) : buffer_(buffer) { buffer_[0] = '\0'; }

    void Append(const char* text, std::size_t length) {
        // length_ never exceeds Size - 1, so the subtraction can't wrap, and one byte stays free
        // for the zero. A piece goes in whole or not at all, and after one refusal all later ones
        // are refused, so no text with a gap in its middle can grow.
        if (!fits_ || length > Size - 1 - length_) {
            fits_ = false;
            return;
        }
        std::memcpy(buffer_ + length_, text, length);
        length_ += length;
        buffer_[length_] = '\0';
    }
    void Append(const char* text) { Append(text, std::strlen(text)); }
    void AppendField(const char (&field)[kTextFieldSize]) {
        // A caller may leave a field without its zero byte: it is then taken
        // as 128 characters long, which no item has room for.
        const void* end = std::memchr(field, '\0', kTextFieldSize);
        Append(field, end != nullptr
                          ? static_cast<std::size_t>(static_cast<const char*>(end) - field)
                          : kTextFieldSize);
    }
    void AppendHexByte(std::uint8_t value) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        const char digits[2] = {kDigits[value >> 4], kDigits[value & 0x0F]};
        Append(digits, sizeof digits);
    }
    void AppendDecimal(std::uint32_t value) {
        // Ten digits hold the largest value, 4294967295. They are filled from the back, as the
        // lowest digit comes first: 205 puts 5, 0 and 2 at places 9, 8 and 7, and the copy starts
        // at 7. The do loop runs once for 0, giving "0".
        char digits[10];
        std::size_t count = 0;
        do {
            digits[sizeof digits - 1 - count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        Append(digits + sizeof digits - count, count);
    }
    void AppendMac(const MacAddress& mac) {
        for (std::size_t i = 0; i < kMacNumberCount; ++i) {
            if (i > 0) Append("-");
            AppendHexByte(mac.bytes[i]);
        }
    }
    void AppendAddress(std::uint32_t address) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            AppendDecimal(Low8(address >> shift));
            if (shift > 0) Append(".");
        }
    }

    // Lets AddItem pass on that an item failed in its own buffer; the request would otherwise look
    // complete without it.
    void Refuse() { fits_ = false; }
    bool fits() const { return fits_; }
    const char* text() const { return buffer_; }
    std::size_t length() const { return length_; }

  private:
    // The caller's buffer, not owned: it must outlive this object.
    char* buffer_;
    std::size_t length_ = 0;
    bool fits_ = true;
};

using ConfigureItem = BoundedText<kConfigureItemBufferSize>;
using ConfigureText = BoundedText<kConfigureRequestBufferSize>;

// Builds one item in a buffer of its own and appends it in one piece, so an item has to fit both
// the item limit and what is left of the request.
template <typename Fill>
void AddItem(ConfigureText& request, Fill fill) {
    char buffer[kConfigureItemBufferSize];
    ConfigureItem item(buffer);
    fill(item);
    if (item.fits()) {
        request.Append(item.text(), item.length());
    } else {
        request.Refuse();
    }
    // An item may hold a password: leave no copy of it on the stack.
    explicit_bzero(buffer, sizeof buffer);
}

void AddAddressItem(ConfigureText& request, const char* name, std::uint32_t address) {
    if (address == VEMO_ADDRESS_NOT_SENT) return;
    AddItem(request, [&](ConfigureItem& item) {
        item.Append(name);
        item.Append(" = ");
        item.AppendAddress(address);
        item.Append(";");
    });
}

// Unrolled through an index sequence: GCC turns a loop of these stores back
// into the memset.
using Bytes16 = unsigned char __attribute__((vector_size(16)));
// The preset writes whole 16-byte blocks; a record of another size would keep unset bytes at its
// end.
static_assert(sizeof(ScanResponse) % sizeof(Bytes16) == 0);

template <std::size_t... Index>
void PresetInStores(unsigned char* bytes, std::index_sequence<Index...>) {
    constexpr Bytes16 kUnset = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    (std::memcpy(bytes + Index * sizeof kUnset, &kUnset, sizeof kUnset), ...);
}

}  // namespace

// The length given leaves out the zero byte. fits() is not asked here or for the wink, so
// kShortRequestBufferSize must hold the longer of the two: 27 characters and the zero byte.
std::size_t FormatScanRequest(char (&out)[kShortRequestBufferSize]) {
    BoundedText<kShortRequestBufferSize> text(out);
    text.Append("MODULE SCAN");
    return text.length();
}

std::size_t FormatWinkRequest(const MacAddress& mac, char (&out)[kShortRequestBufferSize]) {
    BoundedText<kShortRequestBufferSize> text(out);
    text.Append("To: ");
    text.AppendMac(mac);
    text.Append(";WINK;");
    return text.length();
}

// Gives the length without the zero byte, or nullopt when an item or the whole request did not
// fit. Optional items are left out entirely when not wanted, while the MAC and HN items are always
// there, HN even when empty ("HN = ;").
std::optional<std::size_t> FormatConfigureRequest(const ConfigureRequest& request,
                                                  char (&out)[kConfigureRequestBufferSize]) {
    ConfigureText text(out);
    AddItem(text, [&](ConfigureItem& item) {
        item.Append("Configure: ");
        item.AppendMac(request.mac);
        item.Append(";");
    });
    if (request.password[0] != '\0') {
        AddItem(text, [&](ConfigureItem& item) {
            item.Append("Password: ");
            item.AppendField(request.password);
            item.Append(";");
        });
    }
    // Exactly 1 asks for the change; an empty new password is then still sent, as "New Password =
    // ;".
    if (request.change_password == 1) {
        AddItem(text, [&](ConfigureItem& item) {
            item.Append("New Password = ");
            item.AppendField(request.new_password);
            item.Append(";");
        });
    }
    AddAddressItem(text, "IP", request.ip);
    AddAddressItem(text, "SN", request.sn);
    AddAddressItem(text, "GW", request.gw);
    if (request.dhcp == 0 || request.dhcp == 1) {
        AddItem(text, [&](ConfigureItem& item) {
            item.Append(request.dhcp == 1 ? "DHCP = ON;" : "DHCP = OFF;");
        });
    }
    AddItem(text, [&](ConfigureItem& item) {
        item.Append("HN = ");
        item.AppendField(request.hn);
        item.Append(";");
    });
    AddAddressItem(text, "DNS1", request.dns1);
    AddAddressItem(text, "DNS2", request.dns2);

    if (!text.fits()) {
        // The pieces that did fit may include a password. A plain memset could be dropped by the
        // optimizer; explicit_bzero is not.
        explicit_bzero(out, sizeof out);
        return std::nullopt;
    }
    return text.length();
}

// Sorts a text by its start, in either case. The pointer given back lies inside text, right after
// the prefix, so it is good only as long as text is.
ClassifiedAnswer ClassifyAnswer(const char* text) {
    struct Prefix {
        const char* text;
        AnswerKind kind;
    };
    // No entry is the start of another, so their order does not affect the result. "Module Scan"
    // and "Configure:" also match the starts of the requests formatted above, which are thus
    // ignored when received.
    static constexpr Prefix kPrefixes[] = {
        {"Module Scan", AnswerKind::Ignore},
        {"Reconfigured:", AnswerKind::Reconfigured},
        {"Invalid Password:", AnswerKind::InvalidPassword},
        {"Invalid Configuration:", AnswerKind::InvalidConfiguration},
        {"Configure:", AnswerKind::Ignore},
    };
    // The characters a prefix starts with, either case: a scan answer starts
    // with none of them, and needs no comparison with each prefix.
    static constexpr std::array<bool, 256> kStartsAPrefix = [] {
        // Worked out at compile time from kPrefixes, so a new prefix is covered without a change
        // here. The index goes through unsigned char because a char above 0x7F may be negative.
        std::array<bool, 256> starts{};
        for (const Prefix& prefix : kPrefixes) {
            for (const char c : {ascii::Lower(prefix.text[0]), ascii::Upper(prefix.text[0])}) {
                starts[static_cast<unsigned char>(c)] = true;
            }
        }
        return starts;
    }();
    if (text == nullptr) return {AnswerKind::Ignore, nullptr};
    if (!kStartsAPrefix[static_cast<unsigned char>(text[0])])
        return {AnswerKind::ScanAnswer, nullptr};
    for (const Prefix& prefix : kPrefixes) {
        if (const char* rest = SkipPrefixCaseBlind(text, prefix.text)) {
            return {prefix.kind, prefix.kind == AnswerKind::Ignore ? nullptr : rest};
        }
    }
    return {AnswerKind::ScanAnswer, nullptr};
}

// Sets every byte to 0xFF, the valid flags included, so the flags say nothing until
// ParseScanAnswer has cleared them.
void PresetRecord(ScanResponse& record) {
    PresetInStores(reinterpret_cast<unsigned char*>(&record),
                   std::make_index_sequence<sizeof(ScanResponse) / sizeof(Bytes16)>());
}

TextBytesWritten ParseScanAnswer(const char* text, ScanResponse& record) {
    // Cleared before anything can return, so even a null text leaves a record with no field marked
    // valid. The other fields are not reset: those without a value keep what the caller put there.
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
    TextBytesWritten written;
    if (text == nullptr) return written;
    if (ReadModuleForm(text, record, written)) return written;

    written = {};  // what the one-pass reading counted before it gave up
    // Reached for keys out of order or a text value holding "=", for instance. A key that is not
    // found gives nullptr and its flag stays 0.
    const ScanKeyValues values = FindScanKeys(text);
    if (const char* v = values[ScanKey::ProtocolVersion]) ReadProtocolVersion(v, record);
    if (const char* v = values[ScanKey::FbType]) {
        ReadText(v, record.fb_type, record.fb_type_valid, written.fb_type);
    }
    if (const char* v = values[ScanKey::ModuleVersion]) ReadModuleVersion(v, record);
    if (const char* v = values[ScanKey::Mac]) ReadModuleMac(v, record);
    if (const char* v = values[ScanKey::Ip]) ReadAddress(v, record.ip, record.ip_valid);
    if (const char* v = values[ScanKey::Sn]) ReadAddress(v, record.sn, record.sn_valid);
    if (const char* v = values[ScanKey::Gw]) ReadAddress(v, record.gw, record.gw_valid);
    if (const char* v = values[ScanKey::Dhcp]) ReadOnOff(v, record.dhcp, record.dhcp_valid);
    if (const char* v = values[ScanKey::Pswd]) ReadOnOff(v, record.pswd, record.pswd_valid);
    if (const char* v = values[ScanKey::Hn]) ReadText(v, record.hn, record.hn_valid, written.hn);
    if (const char* v = values[ScanKey::Dns1]) ReadAddress(v, record.dns1, record.dns1_valid);
    if (const char* v = values[ScanKey::Dns2]) ReadAddress(v, record.dns2, record.dns2_valid);
    if (const char* v = values[ScanKey::Seed]) {
        ReadText(v, record.seed, record.seed_valid, written.seed);
    }
    return written;
}

// Gives no sign of failure: numbers that could not be read stay 0, so "00-1A-2B" gives
// 00-1A-2B-00-00-00, and a null text gives all zeros.
MacAddress ReadMacLenient(const char* text) {
    MacAddress mac{};
    if (text != nullptr) ReadMac(text, mac);
    return mac;
}

}  // namespace vemo
