/*
 * Compares the granted buffer with the size the library wants, and words the warning. The wording
 * doesn't test the size itself, so it fits only a size for which ReceiveBufferTooSmall is true.
 */
#include "core/receive_buffer_check.h"

#include "vemo/vemo.h"

namespace fl {

bool ReceiveBufferTooSmall(std::int32_t granted) {
    return granted > 0 && granted < VEMO_RECEIVE_BUFFER_WANTED;
}

std::string ReceiveBufferWarning(std::int32_t granted) {
    // About 1280 bytes of buffer per queued answer on Linux.
    constexpr std::int32_t kBytesPerAnswer = 1280;
    // The division rounds down: 212992 granted bytes give 166 answers.
    return "The system grants a receive buffer of " + std::to_string(granted) +
           " bytes (room for about " + std::to_string(granted / kBytesPerAnswer) +
           " answers at once), less than the " + std::to_string(VEMO_RECEIVE_BUFFER_WANTED) +
           " a large network needs: when many modules answer at once, some may be missed. "
           "Raise the limit net.core.rmem_max, for example with "
           "\"sudo sysctl -w net.core.rmem_max=4194304\", and keep it in /etc/sysctl.d.";
}

}  // namespace fl
