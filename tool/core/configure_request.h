// From a module's scan answer to the configure dialog's input, and from the
// dialog's result to the ConfigureRequest handed to the library.
#pragma once

#include <cstdint>

#include "vemo/vemo.h"

namespace fl {

// What the configure dialog shows and gives back, without any widget.
struct ConfigureDialogValues {
    // 1 when the module reported a password; else the Password field is read-only.
    int passwordProtected = 0;
    char newPasswordText[VEMO_TEXT_FIELD_SIZE] = {};
    char passwordText[VEMO_TEXT_FIELD_SIZE] = {};
    char hostnameText[VEMO_TEXT_FIELD_SIZE] = {};
    std::uint32_t subnetMask = 0;
    std::uint32_t ipAddress = 0;
    std::uint32_t gateway = 0;
    std::uint32_t primaryDns = 0;
    std::uint32_t secondaryDns = 0;
    // 1: the value is known and shown; 0: its field is shown empty and disabled.
    std::uint8_t hostnameValid = 0;
    std::uint8_t subnetMaskValid = 0;
    std::uint8_t ipAddressValid = 0;
    std::uint8_t gatewayValid = 0;
    std::uint8_t primaryDnsValid = 0;
    std::uint8_t secondaryDnsValid = 0;
    // Selected DHCP radio button: 0 "On", 1 "Off", -1 neither.
    int dhcpChoice = -1;
    // "Change password" ticked (1) or not (0).
    int changePassword = 0;
};

// Draws one salt character; the default is DrawSaltCharacter.
using SaltSource = char (*)();

// The dialog's input for a module: the values it reported, and which it did not.
ConfigureDialogValues MakeDialogValues(const ScanResponse& record);

// The request for the module of record with the dialog's result. Every address
// is sent as the field held it; with a seed the password travels only as its
// MD5 response and a new password only salted and hashed.
ConfigureRequest BuildConfigureRequest(const ScanResponse& record,
                                       const ConfigureDialogValues& values,
                                       SaltSource drawSalt = nullptr);

// Why the request these values give can't be sent as typed, if it can't.
enum class RequestProblem {
    None,
    // A host name or password longer than its item holds: the library refuses
    // to send it, since cut short it would change the module's settings silently.
    TooLong,
    // A new password travelling in plain text with a ";" in it: the module
    // would keep only what stands before the ";" and lock the user out.
    NewPasswordHoldsSemicolon,
};

RequestProblem CheckConfigureRequest(const ScanResponse& record,
                                     const ConfigureDialogValues& values);

// Overwrites the typed password and new password.
void WipeSecrets(ConfigureDialogValues& values);

// Overwrites the whole request (password values included) once it was sent.
void WipeRequest(ConfigureRequest& request);

}  // namespace fl
