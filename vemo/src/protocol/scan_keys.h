// Where the thirteen keys of a scan answer stand, found in one pass over the
// text instead of one case-blind search over the whole text per key.
#pragma once

#include <array>
#include <cstddef>

namespace vemo {

enum class ScanKey : unsigned {
    ProtocolVersion,
    FbType,
    ModuleVersion,
    Mac,
    Ip,
    Sn,
    Gw,
    Dhcp,
    Pswd,
    Hn,
    Dns1,
    Dns2,
    Seed,
};
inline constexpr std::size_t kScanKeyCount = 13;

// For each key, the start of its value after the first place where the key
// stands in the text, matched case-blind (A to Z only) and anywhere, inside
// other values too; nullptr where the key is absent.
class ScanKeyValues {
  public:
    const char* operator[](ScanKey key) const { return values_[static_cast<std::size_t>(key)]; }
    const char*& operator[](ScanKey key) { return values_[static_cast<std::size_t>(key)]; }

  private:
    std::array<const char*, kScanKeyCount> values_{};
};

ScanKeyValues FindScanKeys(const char* text);

}  // namespace vemo
