// Turns the adapter choice into the discovery library's endpoints.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "settings/adapter_settings.h"

namespace fl {

// What opening the endpoints came to.
struct AdapterChoiceOutcome {
    // Positions in the adapter list of the adapters whose endpoint could not
    // be opened, in list order: the modules behind them are not found.
    std::vector<std::uint32_t> failed;
    // One adapter was chosen, but the list holds none at that position (it
    // is empty, for example): the library is left without an endpoint.
    bool chosenAdapterMissing = false;
};

// With a chosen adapter: slot 0 on its address (which closes every other
// endpoint). Otherwise one endpoint per listed adapter, each at the next free
// slot: an adapter that can't be opened takes none, so the adapters after it
// are still opened. With no adapter listed no call is made and the library
// keeps its endpoints.
// setNetworkDevice is the library's VEMO_SetNetworkDevice or a wrapper of it:
// 1 when the endpoint was opened.
using SetNetworkDevice = std::function<std::int32_t(std::uint32_t slot, const char* address)>;
AdapterChoiceOutcome ApplyAdapterChoice(const AdapterSettings& settings,
                                        const SetNetworkDevice& setNetworkDevice);

}  // namespace fl
