// The DHCP choice of the configure dialog, named once. The dialog's values
// keep it as the index of the selected radio button (0 "On", 1 "Off", -1
// neither, the order of the buttons); a module's record and the request carry
// it as a byte (1 on, 0 off). Every conversion between the two is here.
#pragma once

#include <cstdint>

#include "vemo/vemo.h"

namespace fl {

enum class DhcpChoice { Neither, On, Off };

// Any index but 0 and 1 selects neither button.
constexpr DhcpChoice DhcpChoiceFromRadioIndex(int index) {
    if (index == 0) return DhcpChoice::On;
    if (index == 1) return DhcpChoice::Off;
    return DhcpChoice::Neither;
}

constexpr int RadioIndexOf(DhcpChoice choice) {
    switch (choice) {
        case DhcpChoice::On:
            return 0;
        case DhcpChoice::Off:
            return 1;
        case DhcpChoice::Neither:
            break;
    }
    return -1;
}

constexpr DhcpChoice DhcpChoiceOf(bool on) { return on ? DhcpChoice::On : DhcpChoice::Off; }

// What a module reported: neither when its answer carried no DHCP state; any
// value but 0 counts as on.
constexpr DhcpChoice DhcpChoiceOfRecord(const ScanResponse& record) {
    if (record.dhcp_valid == 0) return DhcpChoice::Neither;
    return DhcpChoiceOf(record.dhcp != 0);
}

// 1 only for on: a module whose DHCP state was not known is sent "off".
constexpr std::uint8_t RequestDhcpByte(DhcpChoice choice) {
    return choice == DhcpChoice::On ? 1 : 0;
}

}  // namespace fl
