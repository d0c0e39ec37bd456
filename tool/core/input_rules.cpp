#include "core/input_rules.h"

namespace fl {

bool IsValidHostname(std::string_view hostname) {
    for (const char c : hostname) {
        // Compared as ranges, not with isalnum: the locale must not widen the set.
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!allowed) return false;
    }
    return true;
}

bool IsAcceptedIpAddress(std::uint32_t address) { return (address & 0xFFu) != 0xFFu; }

}  // namespace fl
