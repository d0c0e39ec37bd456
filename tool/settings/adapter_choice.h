// Turns the adapter choice into the discovery library's endpoints.
#pragma once

#include <cstdint>
#include <functional>

#include "settings/adapter_settings.h"

namespace fl {

// With a chosen adapter: slot 0 on its address (which closes every other
// endpoint). Otherwise slot i on adapter i for every listed adapter; with no
// adapter listed no call is made and the library keeps its endpoints. The
// results are not examined: an adapter that can't be opened is just unused.
// setNetworkDevice is the library's VEMO_SetNetworkDevice or a wrapper of it.
using SetNetworkDevice = std::function<void(std::uint32_t slot, const char* address)>;
void ApplyAdapterChoice(const AdapterSettings& settings, const SetNetworkDevice& setNetworkDevice);

}  // namespace fl
