/*
 * Writes a module's current settings as the text of its scan answer, one "key = value;" item after
 * another in a fixed order.
 */
#include "sim/module.h"

namespace fl::sim {
namespace {

// The value goes in unescaped, so it must not contain ";", which would end the item early; the
// option parser refuses such texts.
void AddItem(std::string& text, std::string_view key, std::string_view value) {
    text += key;
    text += " = ";
    text += value;
    text += ';';
}

}  // namespace

std::string FormatScanAnswer(const Module& module) {
    std::string text;
    AddItem(text, "protocol version", "1.2");
    AddItem(text, "fb type", module.type);
    AddItem(text, "module version", module.version);
    AddItem(text, "mac", FormatMac(module.mac, HexCase::Lower));
    if (module.reportsIp) AddItem(text, "ip", FormatIpv4(module.ip));
    AddItem(text, "sn", FormatIpv4(module.sn));
    AddItem(text, "gw", FormatIpv4(module.gw));
    AddItem(text, "dhcp", module.dhcp ? "on" : "off");
    AddItem(text, "pswd", module.secret ? "on" : "off");
    AddItem(text, "hn", module.hostname);
    AddItem(text, "dns1", FormatIpv4(module.dns1));
    AddItem(text, "dns2", FormatIpv4(module.dns2));
    if (!module.seed.empty()) AddItem(text, "seed", module.seed);
    return text;
}

}  // namespace fl::sim
