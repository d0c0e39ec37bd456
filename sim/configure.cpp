#include "sim/configure.h"

#include <bit>
#include <optional>

namespace fl::sim {
namespace {

constexpr std::size_t kMaxHostnameLength = 63;

bool PasswordAccepted(const Module& module, const std::optional<std::string>& given) {
    if (!module.secret) return true;
    if (!given) return false;
    if (module.seed.empty()) return PlainPasswordMatches(*module.secret, *given);
    return PasswordResponseMatches(*module.secret, module.seed, *given);
}

// A mask of 1 to 30 leading ones and nothing else.
bool IsUsableMask(Ipv4 mask) {
    const int ones = std::countl_one(mask);
    return ones >= 1 && ones <= 30 && std::countr_zero(mask) == 32 - ones;
}

bool IsUnicast(Ipv4 address) {
    const Ipv4 first = address >> 24;
    return first != 0 && first != 127 && first < 224;
}

// A unicast address that is neither the network nor the broadcast address of
// its subnet, and whose last number is neither 0 nor 255.
bool IsHostAddress(Ipv4 address, Ipv4 mask) {
    const Ipv4 host = address & ~mask;
    const Ipv4 last = address & 0xFFu;
    return IsUnicast(address) && host != 0 && host != ~mask && last != 0 && last != 255;
}

bool IsAcceptableGateway(Ipv4 gateway, Ipv4 ip, Ipv4 mask) {
    if (gateway == 0) return true;  // no gateway
    return IsHostAddress(gateway, mask) && (gateway & mask) == (ip & mask) && gateway != ip;
}

bool IsAcceptableDns(Ipv4 server) { return server == 0 || IsUnicast(server); }

// Reads an optional address item into target; false when it was sent but is
// not a dotted address.
bool ReadAddress(const std::optional<std::string>& item, Ipv4& target) {
    if (!item) return true;
    const auto value = ParseIpv4(*item);
    if (!value) return false;
    target = *value;
    return true;
}

bool ApplyNewPassword(Module& module, const std::string& value, const SaltSource& drawSalt) {
    if (module.seed.empty()) {
        if (value.empty()) {
            module.secret.reset();
        } else {
            module.secret = MakeSecret(drawSalt(), value);
        }
        return true;
    }
    const auto secret = ParseSaltedPassword(value);
    if (!secret) return false;
    if (IsEmptyPassword(*secret)) {
        module.secret.reset();
    } else {
        module.secret = *secret;
    }
    // The next proof is made with the seed's first two characters as salt.
    module.seed.replace(0, kSaltLength, secret->salt);
    return true;
}

}  // namespace

bool IsAcceptableHostname(std::string_view name) {
    if (name.size() > kMaxHostnameLength) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

ConfigureOutcome ApplyConfigure(Module& module, const ConfigureItems& items,
                                const SaltSource& drawSalt) {
    if (!PasswordAccepted(module, items.password)) return ConfigureOutcome::InvalidPassword;

    Module changed = module;
    bool readable = ReadAddress(items.ip, changed.ip) && ReadAddress(items.sn, changed.sn) &&
                    ReadAddress(items.gw, changed.gw) && ReadAddress(items.dns1, changed.dns1) &&
                    ReadAddress(items.dns2, changed.dns2);
    if (items.dhcp) {
        const auto dhcp = ParseOnOff(*items.dhcp);
        readable = readable && dhcp.has_value();
        if (dhcp) changed.dhcp = *dhcp;
    }
    if (items.hn) {
        readable = readable && IsAcceptableHostname(*items.hn);
        changed.hostname = *items.hn;
    }
    if (items.newPassword) {
        readable = readable && ApplyNewPassword(changed, *items.newPassword, drawSalt);
    }
    if (!readable) return ConfigureOutcome::InvalidConfiguration;

    // A module in DHCP mode keeps its static values for later but does not use
    // them, so only their form is checked then; settings that were not sent are
    // not judged again.
    const bool staticSent = items.ip || items.sn || items.gw;
    const bool staticOk = changed.dhcp || !staticSent ||
                          (IsUsableMask(changed.sn) && IsHostAddress(changed.ip, changed.sn) &&
                           IsAcceptableGateway(changed.gw, changed.ip, changed.sn));
    if (!staticOk || !IsAcceptableDns(changed.dns1) || !IsAcceptableDns(changed.dns2)) {
        return ConfigureOutcome::InvalidConfiguration;
    }
    module = std::move(changed);
    return ConfigureOutcome::Reconfigured;
}

}  // namespace fl::sim
