// The tool's network adapter list and the choice of the adapter that
// broadcasts leave through: the state the settings dialog edits and the
// settings file remembers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace fl {

// The discovery library has this many endpoint slots; no more adapters are kept.
inline constexpr std::uint32_t kMaxAdapters = 64;

struct AdapterEntry {
    std::string description;  // the interface's name
    std::string address;      // first IPv4 address, dotted; opened and stored in the file
    // The length of that address's network prefix; -1 when the system gave no mask.
    int prefixLength = -1;
};

// How the settings dialog lists an adapter: "eth0 — 192.168.1.5/24", without
// "/24" when the prefix is not known. Only the address is stored.
std::string AdapterLabel(const AdapterEntry& adapter);

struct AdapterSettings {
    // true: broadcast from entry adapterIndex only; false: from every adapter.
    bool useSpecificAdapter = false;
    // Kept while useSpecificAdapter is false, so the last choice comes back.
    std::int32_t adapterIndex = 0;
    std::array<AdapterEntry, kMaxAdapters> adapters{};  // filled from 0 without gaps
    std::uint32_t adapterCount = 0;

    // The address of the chosen entry; empty when the index lies outside the list's room.
    const std::string& ChosenAddress() const;
};

}  // namespace fl
