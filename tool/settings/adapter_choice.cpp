#include "settings/adapter_choice.h"

#include <algorithm>

namespace fl {

AdapterChoiceOutcome ApplyAdapterChoice(const AdapterSettings& settings,
                                        const SetNetworkDevice& setNetworkDevice) {
    AdapterChoiceOutcome outcome;
    const std::uint32_t count = std::min(settings.adapterCount, kMaxAdapters);
    if (settings.useSpecificAdapter) {
        const bool listed =
            settings.adapterIndex >= 0 && static_cast<std::uint32_t>(settings.adapterIndex) < count;
        const bool opened = setNetworkDevice(0, settings.ChosenAddress().c_str()) == 1;
        if (!listed) {
            outcome.chosenAdapterMissing = true;
        } else if (!opened) {
            outcome.failed.push_back(static_cast<std::uint32_t>(settings.adapterIndex));
        }
        return outcome;
    }
    // A failed open leaves the slots before it in place, so the next adapter
    // takes the same slot: slots stay without gaps.
    std::uint32_t slot = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (setNetworkDevice(slot, settings.adapters[i].address.c_str()) == 1) {
            ++slot;
        } else {
            outcome.failed.push_back(i);
        }
    }
    return outcome;
}

}  // namespace fl
