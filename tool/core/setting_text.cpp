#include "core/setting_text.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "core/module_cells.h"
#include "core/record_lookup.h"

namespace fl {

std::optional<std::uint32_t> ParseAddressArgument(std::string_view text) {
    const std::string copy(text);
    in_addr address{};
    if (inet_pton(AF_INET, copy.c_str(), &address) != 1) return std::nullopt;
    return ntohl(address.s_addr);
}

std::optional<MacAddress> ParseMacArgumentStrict(std::string_view text) {
    std::string normal(text);
    std::replace(normal.begin(), normal.end(), ':', '-');
    std::transform(normal.begin(), normal.end(), normal.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // Read as the tool reads a row's MAC text, and held to the form it writes.
    const std::optional<MacAddress> mac = ReadMacTextLenient(normal);
    if (!mac || FormatMac(*mac) != normal) return std::nullopt;
    return mac;
}

}  // namespace fl
