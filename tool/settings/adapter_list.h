// The list of the machine's network adapters, built once at start-up.
#pragma once

#include <optional>
#include <vector>

#include "core/module_findings.h"
#include "settings/adapter_settings.h"

struct ifaddrs;

namespace fl {

// Every non-loopback interface that has an IPv4 address, in the order the
// system lists them, with its first IPv4 address and its name as the
// description. Nothing when there are more than kMaxAdapters of them.
std::optional<std::vector<AdapterEntry>> CollectAdapters(const ifaddrs* interfaces);

// Every IPv4 address of every non-loopback interface with its mask, a second
// address of an interface included: what the modules' addresses are checked
// against. An address without a mask counts as a subnet of its own (/32).
std::vector<AdapterSubnet> CollectAdapterSubnets(const ifaddrs* interfaces);
// The same from the system's interfaces; empty when they can't be listed.
std::vector<AdapterSubnet> SystemAdapterSubnets();

// Fills settings.adapters and adapterCount from the system's interfaces. On
// failure (enumeration failed, or more adapters than the list holds) gives
// false and leaves both unchanged.
bool BuildAdapterList(AdapterSettings& settings);

// Stores a collected list (at most kMaxAdapters entries) into settings.
void StoreAdapterList(const std::vector<AdapterEntry>& adapters, AdapterSettings& settings);

}  // namespace fl
