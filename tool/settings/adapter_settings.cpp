/*
 * Gives the chosen entry's address by reference, or a static empty text for an index out of range.
 */
#include "settings/adapter_settings.h"

namespace fl {

const std::string& AdapterSettings::ChosenAddress() const {
    static const std::string kNone;
    if (adapterIndex < 0 || static_cast<std::uint32_t>(adapterIndex) >= kMaxAdapters) return kNone;
    return adapters[static_cast<std::size_t>(adapterIndex)].address;
}

}  // namespace fl
