// Turns the adapter choice into the discovery library's endpoints.
#pragma once

#include "settings/adapter_settings.h"
#include "vemo/vemo.h"

namespace fl {

// With a chosen adapter: slot 0 on its address (which closes every other
// endpoint). Otherwise slot i on adapter i for every listed adapter; with no
// adapter listed no call is made and the library keeps its endpoints. The
// results are not examined: an adapter that can't be opened is just unused.
void ApplyAdapterChoice(const AdapterSettings& settings, VEMO_SetNetworkDeviceFn setNetworkDevice);

}  // namespace fl
