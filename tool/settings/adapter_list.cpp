/*
 * Turns the system's linked list of interface addresses into two views: a short list with one
 * entry per interface name, and the full set of subnets. The two collectors only walk the list
 * they are given, while the functions that ask the system get the list, collect from it and free
 * it. The results hold their own copies of names and addresses, so they outlive the freed list.
 */
#include "settings/adapter_list.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <bit>
#include <string_view>

namespace fl {

std::optional<std::vector<AdapterEntry>> CollectAdapters(const ifaddrs* interfaces) {
    std::vector<AdapterEntry> adapters;
    std::vector<std::string_view> names;  // of the listed interfaces
    for (const ifaddrs* i = interfaces; i != nullptr; i = i->ifa_next) {
        if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
        if ((i->ifa_flags & IFF_LOOPBACK) != 0 || i->ifa_name == nullptr) continue;
        const std::string_view name = i->ifa_name;
        // An interface with several addresses is listed once, with its first.
        if (std::find(names.begin(), names.end(), name) != names.end()) continue;
        // Checked after the duplicate test, so further addresses of listed interfaces don't count:
        // only a 65th distinct name makes the whole collection fail.
        if (adapters.size() == kMaxAdapters) return std::nullopt;
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) == nullptr) continue;
        // Recorded only once the address could be written as text, so after a failure a later
        // address of the same interface can still be taken.
        names.push_back(name);
        int prefixLength = -1;
        if (i->ifa_netmask != nullptr && i->ifa_netmask->sa_family == AF_INET) {
            prefixLength = std::popcount(
                reinterpret_cast<const sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr);
        }
        adapters.push_back(AdapterEntry{std::string(name), text, prefixLength});
    }
    return adapters;
}

std::vector<AdapterSubnet> CollectAdapterSubnets(const ifaddrs* interfaces) {
    std::vector<AdapterSubnet> subnets;
    for (const ifaddrs* i = interfaces; i != nullptr; i = i->ifa_next) {
        if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
        if ((i->ifa_flags & IFF_LOOPBACK) != 0 || i->ifa_name == nullptr) continue;
        const auto* address = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
        std::uint32_t mask = 0xFFFFFFFFu;
        if (i->ifa_netmask != nullptr && i->ifa_netmask->sa_family == AF_INET) {
            mask = ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr);
        }
        // Address and mask are both in host byte order here, so they can be combined directly.
        subnets.push_back(AdapterSubnet{i->ifa_name, ntohl(address->sin_addr.s_addr), mask});
    }
    return subnets;
}

std::vector<AdapterSubnet> SystemAdapterSubnets() {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return {};
    std::vector<AdapterSubnet> subnets = CollectAdapterSubnets(interfaces);
    freeifaddrs(interfaces);
    return subnets;
}

void StoreAdapterList(const std::vector<AdapterEntry>& adapters, AdapterSettings& settings) {
    const std::size_t count = std::min<std::size_t>(adapters.size(), kMaxAdapters);
    // Runs over every slot, not just the filled ones, so entries of a longer earlier list don't
    // stay behind the new count.
    for (std::size_t i = 0; i < kMaxAdapters; ++i) {
        settings.adapters[i] = i < count ? adapters[i] : AdapterEntry{};
    }
    settings.adapterCount = static_cast<std::uint32_t>(count);
}

bool BuildAdapterList(AdapterSettings& settings) {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return false;
    const auto adapters = CollectAdapters(interfaces);
    // Freed before the result is looked at, so both ways out release it; settings is touched only
    // after success.
    freeifaddrs(interfaces);
    if (!adapters) return false;
    StoreAdapterList(*adapters, settings);
    return true;
}

}  // namespace fl
