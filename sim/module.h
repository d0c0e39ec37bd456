// One simulated module: its settings and how it writes its scan answer.
#pragma once

#include <optional>
#include <string>

#include "sim/password.h"
#include "sim/text_forms.h"

namespace fl::sim {

struct Module {
    Mac mac{};
    Ipv4 ip = 0;
    Ipv4 sn = 0;
    Ipv4 gw = 0;
    Ipv4 dns1 = 0;
    Ipv4 dns2 = 0;
    bool dhcp = false;
    std::string hostname;
    std::string type;
    std::string version;                 // firmware version text, for example "2.05.3"
    std::optional<StoredSecret> secret;  // none: no password set
    std::string seed;                    // empty: the module reports no seed
    bool reportsIp = true;               // false: the answer leaves out the ip item
};

// The module's answer to "MODULE SCAN": the key items, each ended by ";". A
// module without seed leaves out the seed item.
std::string FormatScanAnswer(const Module& module);

}  // namespace fl::sim
