/*
 * Judges a granted receive buffer against VEMO_RECEIVE_BUFFER_WANTED and fills the warning's three
 * numbers.
 */
#include "core/receive_buffer_check.h"

#include "core/strings.h"
#include "vemo/vemo.h"

namespace fl {

bool ReceiveBufferTooSmall(std::int32_t granted) {
    return granted > 0 && granted < VEMO_RECEIVE_BUFFER_WANTED;
}

Message ReceiveBufferWarning(std::int32_t granted) {
    // About 1280 bytes of buffer per queued answer on Linux.
    constexpr std::int32_t kBytesPerAnswer = 1280;
    // Whole answers only, as the division rounds down: 212992 bytes granted are shown as room for
    // 166.
    return std::move(Message(text::kReceiveBufferSmall)
                         .Number(granted)
                         .Number(granted / kBytesPerAnswer)
                         .Number(VEMO_RECEIVE_BUFFER_WANTED));
}

}  // namespace fl
