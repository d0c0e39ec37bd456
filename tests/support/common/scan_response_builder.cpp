/*
 * Builds scan records field by field for tests. A builder starts from a record of 0xFF bytes with
 * its validity flags cleared; each setter writes one field, raises that field's flag and returns
 * the builder, so calls chain in any order. Build() then hands out a copy, and the ready-made
 * answers at the start and end of the code go through the same setters.
 */
#include "scan_response_builder.h"

#include <cstring>
#include <stdexcept>

namespace fl::test {
namespace {

// Copies the text and its closing zero as the parser does; the bytes after
// it keep the preset.
void SetText(char (&field)[VEMO_TEXT_FIELD_SIZE], std::uint8_t& valid, std::string_view text) {
    // The length must stay below the field size to leave room for the closing zero. The check
    // comes before any write, so a throw leaves the field and its flag as they were.
    if (text.size() >= sizeof field) throw std::length_error("text longer than its field");
    std::memcpy(field, text.data(), text.size());
    // With "TYPE-A" the six letters fill indexes 0 to 5 and the zero goes to index 6; in a fresh
    // builder index 7 onwards is still 0xFF.
    field[text.size()] = '\0';
    valid = 1;
}

}  // namespace

void Preset(ScanResponse& record) { std::memset(&record, 0xFF, sizeof record); }

ScanResponse PresetRecord() {
    ScanResponse record;
    Preset(record);
    return record;
}

MacAddress ModuleMac(std::uint8_t last) { return MacAddress{{0x02, 0x1A, 0x2B, 0x3C, 0x4D, last}}; }

ScanResponse ModuleAnswer(std::uint8_t last, std::uint32_t ip, const char* type) {
    ScanResponseBuilder answer;
    answer.Mac(ModuleMac(last)).Ip(ip);
    // A null type skips the setter, so the type's flag stays 0 and its bytes stay 0xFF.
    if (type != nullptr) answer.FbType(type);
    return answer.Build();
}

ScanResponseBuilder::ScanResponseBuilder() : record_(PresetRecord()) {
    // The preset leaves the flags at 0xFF, which is nonzero and would read as present. Only the
    // flags are cleared; the values keep 0xFF until a setter writes them.
    record_.protocol_valid = record_.fb_type_valid = record_.version_valid = 0;
    record_.mac_valid = record_.ip_valid = record_.sn_valid = record_.gw_valid = 0;
    record_.dhcp_valid = record_.pswd_valid = record_.hn_valid = 0;
    record_.dns1_valid = record_.dns2_valid = record_.seed_valid = 0;
}

ScanResponseBuilder& ScanResponseBuilder::Protocol(std::uint8_t major, std::uint8_t minor) {
    record_.protocol_major = major;
    record_.protocol_minor = minor;
    record_.protocol_valid = 1;
    return *this;
}

ScanResponseBuilder& ScanResponseBuilder::FbType(std::string_view text) {
    SetText(record_.fb_type, record_.fb_type_valid, text);
    return *this;
}

ScanResponseBuilder& ScanResponseBuilder::Version(std::uint8_t major, std::uint8_t minor,
                                                  std::uint16_t build) {
    record_.version_major = major;
    record_.version_minor = minor;
    record_.version_build = build;
    record_.version_valid = 1;
    return *this;
}

ScanResponseBuilder& ScanResponseBuilder::Mac(const MacAddress& mac) {
    record_.mac = mac;
    record_.mac_valid = 1;
    return *this;
}

ScanResponseBuilder& ScanResponseBuilder::Ip(std::uint32_t ip) {
    record_.ip = ip;
    record_.ip_valid = 1;
    return *this;
}

ScanResponseBuilder& ScanResponseBuilder::Sn(std::uint32_t sn) {
    record_.sn = sn;
    record_.sn_valid = 1;
    return *this;
}

ScanResponseBuilder& ScanResponseBuilder::Gw(std::uint32_t gw) {
    record_.gw = gw;
    record_.gw_valid = 1;
    return *this;
}

ScanResponseBuilder& ScanResponseBuilder::Dhcp(std::uint8_t dhcp) {
    record_.dhcp = dhcp;
    record_.dhcp_valid = 1;
    return *this;
}

ScanResponseBuilder& ScanResponseBuilder::Pswd(std::uint8_t pswd) {
    record_.pswd = pswd;
    record_.pswd_valid = 1;
    return *this;
}

ScanResponseBuilder& ScanResponseBuilder::Hn(std::string_view text) {
    SetText(record_.hn, record_.hn_valid, text);
    return *this;
}

ScanResponseBuilder& ScanResponseBuilder::Dns1(std::uint32_t dns1) {
    record_.dns1 = dns1;
    record_.dns1_valid = 1;
    return *this;
}

ScanResponseBuilder& ScanResponseBuilder::Dns2(std::uint32_t dns2) {
    record_.dns2 = dns2;
    record_.dns2_valid = 1;
    return *this;
}

ScanResponseBuilder& ScanResponseBuilder::Seed(std::string_view text) {
    SetText(record_.seed, record_.seed_valid, text);
    return *this;
}

// DHCP and password are set to 0 with their flags at 1, which differs from leaving them out: the
// answer carries them, switched off. The mask becomes 0xFFFFFF00 and the gateway 0xC0A80001. The
// builder itself is returned, so a test can overwrite a field, as with Ip(), before it builds.
ScanResponseBuilder ConfigurableModule(std::uint8_t last, std::uint32_t ip) {
    ScanResponseBuilder module;
    module.Mac(ModuleMac(last))
        .Ip(ip)
        .Sn(Ipv4(255, 255, 255, 0))
        .Gw(Ipv4(192, 168, 0, 1))
        .Dhcp(0)
        .Pswd(0)
        .Hn("line3")
        .Version(1, 5, 3)
        .FbType("TYPE-A");
    return module;
}

}  // namespace fl::test
