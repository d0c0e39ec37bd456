// Where the thirteen keys of a scan answer stand, found in one pass over the
// text instead of one case-blind search over the whole text per key.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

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

// Each key is its word followed by " = ". Modules write the keys in this
// order, the order of ScanKey.
inline constexpr std::array<std::string_view, kScanKeyCount> kScanKeyWords = {
    "protocol version",
    "fb type",
    "module version",
    "mac",
    "ip",
    "sn",
    "gw",
    "dhcp",
    "pswd",
    "hn",
    "dns1",
    "dns2",
    "seed",
};

// For each key, the start of its value after the first place where the key
// stands in the text, matched case-blind (A to Z only) and anywhere, inside
// other values too; nullptr where the key is absent.
class ScanKeyValues {
  public:
    const char* operator[](ScanKey key) const {
        return (found_ & Bit(key)) != 0 ? values_[static_cast<std::size_t>(key)] : nullptr;
    }
    void Set(ScanKey key, const char* value) {
        values_[static_cast<std::size_t>(key)] = value;
        found_ |= Bit(key);
    }

  private:
    static std::uint16_t Bit(ScanKey key) {
        return static_cast<std::uint16_t>(1u << static_cast<unsigned>(key));
    }

    // Only the entries of found keys are ever written or read: leaving the
    // rest unset spares clearing the whole array for every answer.
    std::array<const char*, kScanKeyCount> values_;
    std::uint16_t found_ = 0;
};

ScanKeyValues FindScanKeys(const char* text);

}  // namespace vemo
