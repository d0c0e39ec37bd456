#include "crypto/salt.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>

namespace fl {

char SaltCharacterAt(int index) {
    if (index < 26) return static_cast<char>('a' + index);
    if (index < 52) return static_cast<char>('A' + (index - 26));
    return static_cast<char>('0' + (index - 52));
}

std::optional<char> SaltCharacterFromByte(std::uint8_t randomByte) {
    constexpr int kUsableBytes = 256 - 256 % kSaltAlphabetSize;  // 248
    if (randomByte >= kUsableBytes) return std::nullopt;
    return SaltCharacterAt(randomByte % kSaltAlphabetSize);
}

char DrawSaltCharacter() {
    for (;;) {
        std::uint8_t randomByte = 0;
        const ssize_t got = getrandom(&randomByte, 1, 0);
        if (got != 1) {
            if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            // A salt that is not random would weaken every password set with
            // it; there is no safe value to fall back to.
            std::abort();
        }
        if (const std::optional<char> c = SaltCharacterFromByte(randomByte)) return *c;
    }
}

}  // namespace fl
