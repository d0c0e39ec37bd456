#include "settings/adapter_settings.h"

namespace fl {

std::string AdapterLabel(const AdapterEntry& adapter) {
    // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) of a text
    // put before a std::to_string result.
    std::string label = adapter.description;
    label += " \xE2\x80\x94 ";
    label += adapter.address;
    if (adapter.prefixLength >= 0) {
        label += '/';
        label += std::to_string(adapter.prefixLength);
    }
    return label;
}

const std::string& AdapterSettings::ChosenAddress() const {
    static const std::string kNone;
    if (adapterIndex < 0 || static_cast<std::uint32_t>(adapterIndex) >= kMaxAdapters) return kNone;
    return adapters[static_cast<std::size_t>(adapterIndex)].address;
}

}  // namespace fl
