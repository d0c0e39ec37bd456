// Reading what a module receives: the scan, a configure request for one MAC,
// a wink for one MAC, or anything else (other modules' answers, our own
// broadcasts coming back), which a module ignores.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sim/text_forms.h"

namespace fl::sim {

// The items of a configure request as sent, values not yet checked. An item
// that was not sent stays empty.
struct ConfigureItems {
    std::optional<std::string> password;
    std::optional<std::string> newPassword;
    std::optional<std::string> ip;
    std::optional<std::string> sn;
    std::optional<std::string> gw;
    std::optional<std::string> dhcp;
    std::optional<std::string> hn;
    std::optional<std::string> dns1;
    std::optional<std::string> dns2;
};

struct Request {
    enum class Kind { Scan, Configure, Wink, Other };
    Kind kind = Kind::Other;
    Mac target{};          // Configure and Wink
    ConfigureItems items;  // Configure
};

// text is the datagram without its closing zero byte; anything after an
// embedded zero byte is not part of the text.
Request ParseRequest(std::string_view text);

}  // namespace fl::sim
