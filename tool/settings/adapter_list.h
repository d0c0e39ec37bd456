// The list of the machine's network adapters, built once at start-up.
#pragma once

#include <optional>
#include <vector>

#include "settings/adapter_settings.h"

struct ifaddrs;

namespace fl {

// Every non-loopback interface that has an IPv4 address, in the order the
// system lists them, with its first IPv4 address and its name as the
// description. Nothing when there are more than kMaxAdapters of them.
std::optional<std::vector<AdapterEntry>> CollectAdapters(const ifaddrs* interfaces);

// Fills settings.adapters and adapterCount from the system's interfaces. On
// failure (enumeration failed, or more adapters than the list holds) gives
// false and leaves both unchanged.
bool BuildAdapterList(AdapterSettings& settings);

// Stores a collected list (at most kMaxAdapters entries) into settings.
void StoreAdapterList(const std::vector<AdapterEntry>& adapters, AdapterSettings& settings);

}  // namespace fl
