#include "settings/adapter_choice.h"

#include <algorithm>

namespace fl {

void ApplyAdapterChoice(const AdapterSettings& settings, const SetNetworkDevice& setNetworkDevice) {
    if (settings.useSpecificAdapter) {
        setNetworkDevice(0, settings.ChosenAddress().c_str());
        return;
    }
    const std::uint32_t count = std::min(settings.adapterCount, kMaxAdapters);
    for (std::uint32_t slot = 0; slot < count; ++slot) {
        setNetworkDevice(slot, settings.adapters[slot].address.c_str());
    }
}

}  // namespace fl
