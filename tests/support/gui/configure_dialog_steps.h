// The configure dialog filled in as a user fills it: a field retyped, Set
// pressed. A field or button the dialog lacks fails the running test by name.
#pragma once

#include <cstdint>

namespace fl {
class CConfigureDialog;
}

namespace fl::test {

// Presses Set.
void PressSet(CConfigureDialog& dialog);
// Selects the host name, types hostname over it and presses Set.
void SetWithHostname(CConfigureDialog& dialog, const char* hostname);
// Puts address into the IP address field and presses Set.
void SetWithAddress(CConfigureDialog& dialog, std::uint32_t address);
// Types password into the password field (Set not pressed).
void TypePassword(CConfigureDialog& dialog, const char* password);
// Ticks "change password" and types password as the new one (Set not pressed).
void TypeNewPassword(CConfigureDialog& dialog, const char* password);

}  // namespace fl::test
