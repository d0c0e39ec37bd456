#include "sim/state_json.h"

#include <cstdio>

namespace fl::sim {
namespace {

std::string_view OutcomeName(ConfigureOutcome outcome) {
    switch (outcome) {
        case ConfigureOutcome::Reconfigured:
            return "reconfigured";
        case ConfigureOutcome::InvalidPassword:
            return "invalid_password";
        case ConfigureOutcome::InvalidConfiguration:
            return "invalid_configuration";
    }
    return {};
}

void AddField(std::string& json, std::string_view name, std::string_view rawValue) {
    json += json.size() > 1 ? "," : "";
    json += JsonString(name);
    json += ':';
    json += rawValue;
}

std::string ModuleHead(std::string_view event, std::size_t index, const Module& module) {
    std::string json = "{";
    AddField(json, "event", JsonString(event));
    AddField(json, "index", std::to_string(index));
    AddField(json, "mac", JsonString(FormatMac(module.mac, HexCase::Upper)));
    return json;
}

}  // namespace

std::string JsonString(std::string_view text) {
    std::string json = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            json += escape;
        } else {
            json += c;
        }
    }
    json += '"';
    return json;
}

std::string ModuleStateJson(std::size_t index, const Module& module) {
    std::string json = ModuleHead("state", index, module);
    AddField(json, "ip", JsonString(FormatIpv4(module.ip)));
    AddField(json, "sn", JsonString(FormatIpv4(module.sn)));
    AddField(json, "gw", JsonString(FormatIpv4(module.gw)));
    AddField(json, "dhcp", module.dhcp ? "true" : "false");
    AddField(json, "hn", JsonString(module.hostname));
    AddField(json, "dns1", JsonString(FormatIpv4(module.dns1)));
    AddField(json, "dns2", JsonString(FormatIpv4(module.dns2)));
    AddField(json, "type", JsonString(module.type));
    AddField(json, "version", JsonString(module.version));
    AddField(json, "password_set", module.secret ? "true" : "false");
    AddField(json, "seed", JsonString(module.seed));
    return json + "}";
}

std::string ReactionJson(const Reaction& reaction, const Simulator& simulator) {
    switch (reaction.event) {
        case Reaction::Event::None:
            return {};
        case Reaction::Event::Scan: {
            std::string json = "{";
            AddField(json, "event", JsonString("scan"));
            AddField(json, "answers", std::to_string(reaction.answers.size()));
            return json + "}";
        }
        case Reaction::Event::Wink:
            return ModuleHead("wink", reaction.module, simulator.Modules()[reaction.module]) + "}";
        case Reaction::Event::Configure: {
            // The MAC is the module's own; it does not change by configuring.
            std::string json =
                ModuleHead("configure", reaction.module, simulator.Modules()[reaction.module]);
            AddField(json, "outcome", JsonString(OutcomeName(reaction.outcome)));
            return json + "}";
        }
    }
    return {};
}

std::string ReadyJson(unsigned port, std::size_t moduleCount) {
    std::string json = "{";
    AddField(json, "event", JsonString("ready"));
    AddField(json, "port", std::to_string(port));
    AddField(json, "modules", std::to_string(moduleCount));
    return json + "}";
}

}  // namespace fl::sim
