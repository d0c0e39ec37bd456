#include "settings/adapter_settings.h"

namespace fl {

std::string AdapterLabel(const AdapterEntry& adapter) {
    std::string label = adapter.description + " \xE2\x80\x94 " + adapter.address;
    if (adapter.prefixLength >= 0) label += "/" + std::to_string(adapter.prefixLength);
    return label;
}

const std::string& AdapterSettings::ChosenAddress() const {
    static const std::string kNone;
    if (adapterIndex < 0 || static_cast<std::uint32_t>(adapterIndex) >= kMaxAdapters) return kNone;
    return adapters[static_cast<std::size_t>(adapterIndex)].address;
}

}  // namespace fl
