// Scan answers as the library hands them out, built by tests: the engine
// presets every byte of a record to 0xFF, the parser then clears every
// validity flag and fills in (flag 1) each field the answer carries.
//
//   const ScanResponse r = fl::test::ScanResponseBuilder()
//                              .Mac(fl::test::ModuleMac(0x5E))
//                              .Ip(fl::test::Ipv4(192, 168, 0, 20))
//                              .FbType("TYPE-A")
//                              .Build();  // every other field absent
#pragma once

#include <cstdint>
#include <string_view>

#include "vemo/vemo.h"

namespace fl::test {

// The record as the engine hands it to the parser: every byte 0xFF, the
// validity flags included.
void Preset(ScanResponse& record);
ScanResponse PresetRecord();

// An address value from its dotted numbers: Ipv4(192, 168, 0, 20).
constexpr std::uint32_t Ipv4(unsigned a, unsigned b, unsigned c, unsigned d) {
    return a << 24 | b << 16 | c << 8 | d;
}

// 02-1A-2B-3C-4D-<last>, the MAC the tests give their modules.
MacAddress ModuleMac(std::uint8_t last);

class ScanResponseBuilder;

// The answer most tests need: MAC ModuleMac(last), the address value ip and,
// when given, the type text; every other field absent.
ScanResponse ModuleAnswer(std::uint8_t last, std::uint32_t ip, const char* type = nullptr);

class ScanResponseBuilder {
  public:
    // An answer without any field: the preset with every flag 0.
    ScanResponseBuilder();

    ScanResponseBuilder& Protocol(std::uint8_t major, std::uint8_t minor);
    ScanResponseBuilder& FbType(std::string_view text);
    ScanResponseBuilder& Version(std::uint8_t major, std::uint8_t minor, std::uint16_t build);
    ScanResponseBuilder& Mac(const MacAddress& mac);
    ScanResponseBuilder& Ip(std::uint32_t ip);
    ScanResponseBuilder& Sn(std::uint32_t sn);
    ScanResponseBuilder& Gw(std::uint32_t gw);
    ScanResponseBuilder& Dhcp(std::uint8_t dhcp);  // 0 off, 1 on
    ScanResponseBuilder& Pswd(std::uint8_t pswd);  // 1 when a password is set
    ScanResponseBuilder& Hn(std::string_view text);
    ScanResponseBuilder& Dns1(std::uint32_t dns1);
    ScanResponseBuilder& Dns2(std::uint32_t dns2);
    ScanResponseBuilder& Seed(std::string_view text);

    ScanResponse Build() const { return record_; }

  private:
    ScanResponse record_;
};

// The module the window's tests configure: MAC ModuleMac(last), address ip,
// mask 255.255.255.0, gateway 192.168.0.1, DHCP off, no password, host name
// "line3", version 1.5.3, type "TYPE-A"; no DNS and no seed. A test changes
// what it needs before Build().
ScanResponseBuilder ConfigurableModule(std::uint8_t last, std::uint32_t ip);

}  // namespace fl::test
