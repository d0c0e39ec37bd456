#include "sim/request.h"

#include <utility>

namespace fl::sim {
namespace {

constexpr std::string_view kScanText = "MODULE SCAN";
constexpr std::string_view kConfigureHeader = "Configure: ";
constexpr std::string_view kWinkHeader = "To: ";
constexpr std::string_view kWinkItem = "WINK";
constexpr std::string_view kPasswordKey = "Password: ";
constexpr std::string_view kKeySeparator = " = ";

// Splits off the next item ended by ";" (or by the end of the text).
std::string_view TakeItem(std::string_view& rest) {
    const std::size_t end = rest.find(';');
    const std::string_view item = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    return item;
}

void StoreItem(ConfigureItems& items, std::string_view item) {
    if (StartsWithIgnoreCase(item, kPasswordKey)) {
        items.password = std::string(item.substr(kPasswordKey.size()));
        return;
    }
    const std::size_t separator = item.find(kKeySeparator);
    if (separator == std::string_view::npos) return;
    const std::string_view key = item.substr(0, separator);
    std::string value(item.substr(separator + kKeySeparator.size()));
    const std::pair<std::string_view, std::optional<std::string>*> fields[] = {
        {"New Password", &items.newPassword},
        {"IP", &items.ip},
        {"SN", &items.sn},
        {"GW", &items.gw},
        {"DHCP", &items.dhcp},
        {"HN", &items.hn},
        {"DNS1", &items.dns1},
        {"DNS2", &items.dns2},
    };
    for (const auto& [name, field] : fields) {
        if (EqualsIgnoreCase(key, name)) {
            *field = std::move(value);
            return;
        }
    }
}

}  // namespace

Request ParseRequest(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    Request request;
    if (StartsWithIgnoreCase(text, kScanText)) {
        request.kind = Request::Kind::Scan;
        return request;
    }
    const bool configure = StartsWithIgnoreCase(text, kConfigureHeader);
    const bool wink = StartsWithIgnoreCase(text, kWinkHeader);
    if (!configure && !wink) return request;

    std::string_view rest = text.substr(configure ? kConfigureHeader.size() : kWinkHeader.size());
    const auto target = ParseMacStrict(TakeItem(rest));
    if (!target) return request;
    request.target = *target;

    if (wink) {
        if (EqualsIgnoreCase(TakeItem(rest), kWinkItem)) request.kind = Request::Kind::Wink;
        return request;
    }
    request.kind = Request::Kind::Configure;
    while (!rest.empty()) StoreItem(request.items, TakeItem(rest));
    return request;
}

}  // namespace fl::sim
