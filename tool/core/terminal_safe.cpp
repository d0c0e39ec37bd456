/*
 * Copies text for display, keeping printable ASCII and well-formed UTF-8 and putting "?" in place
 * of control characters and stray bytes. SequenceLength hands back both the length and the decoded
 * character, which TerminalSafe needs to pick out the controls U+0080 to U+009F.
 */
#include "core/terminal_safe.h"

#include <cstddef>

namespace fl {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at text[at] (RFC 3629: no
// overlong forms, no surrogates, nothing past U+10FFFF), or 0.
std::size_t SequenceLength(std::string_view text, std::size_t at, char32_t& code) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t minimum = 0;
    // C0 and C1 are left out because they could only begin overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // Must come before the loop, which reads up to length bytes.
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if (!IsContinuation(byte(i))) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // E0 80 AF decodes to 2F, below the minimum of 800 for three bytes, and is refused.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::string TerminalSafe(std::string_view text) {
    std::string shown;
    // No input byte yields more than one output byte, so this is enough.
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            shown += byte < 0x20 || byte == 0x7F ? '?' : text[at];
            ++at;
            continue;
        }
        char32_t code = 0;
        const std::size_t length = SequenceLength(text, at, code);
        if (length == 0) {
            shown += '?';
            // Only one byte is skipped, so the next is judged afresh: E2 41 becomes "?A".
            ++at;
        } else if (code <= 0x9F) {
            // The whole sequence becomes one mark: C2 9B, the control U+009B, gives a single "?".
            shown += '?';
            at += length;
        } else {
            shown.append(text.substr(at, length));
            at += length;
        }
    }
    return shown;
}

}  // namespace fl
