/*
 * Turns a module's record into the configure dialog's starting values, and the edited values back
 * into a request. MakeDialogValues fills the dialog, BuildConfigureRequest encodes the passwords
 * by whether the record carries a seed, and CheckConfigureRequest builds a trial request to see
 * whether it can be sent. Requests and dialog values hold passwords, so whoever owns them has to
 * call WipeRequest and WipeSecrets when done.
 */
#include "core/configure_request.h"

#include <cstring>
#include <string_view>

#include "core/dhcp_choice.h"
#include "core/field_text.h"
#include "core/password_values.h"
#include "crypto/md5.h"
#include "crypto/salt.h"
#include "crypto/secure_wipe.h"
#include "protocol/protocol.h"

namespace fl {
namespace {

constexpr std::size_t kMaxText = VEMO_TEXT_FIELD_SIZE - 1;

// Cuts longer text to kMaxText characters without a word and always ends it with a zero. Bytes
// after that zero keep what they held.
void CopyText(char (&to)[VEMO_TEXT_FIELD_SIZE], std::string_view from) {
    const std::size_t size = from.size() < kMaxText ? from.size() : kMaxText;
    std::memcpy(to, from.data(), size);
    to[size] = '\0';
}

}  // namespace

ConfigureDialogValues MakeDialogValues(const ScanResponse& record) {
    ConfigureDialogValues values;
    // Only a flag of exactly 1 counts as reported; otherwise the member keeps its default from
    // ConfigureDialogValues.
    const auto take = [](std::uint8_t valid, std::uint32_t value, std::uint32_t& member,
                         std::uint8_t& memberValid) {
        memberValid = valid == 1 ? 1 : 0;
        if (memberValid == 1) member = value;
    };
    take(record.ip_valid, record.ip, values.ipAddress, values.ipAddressValid);
    take(record.sn_valid, record.sn, values.subnetMask, values.subnetMaskValid);
    take(record.gw_valid, record.gw, values.gateway, values.gatewayValid);
    take(record.dns1_valid, record.dns1, values.primaryDns, values.primaryDnsValid);
    take(record.dns2_valid, record.dns2, values.secondaryDns, values.secondaryDnsValid);
    values.hostnameValid = record.hn_valid == 1 ? 1 : 0;
    if (values.hostnameValid == 1) CopyText(values.hostnameText, FieldText(record.hn));
    values.dhcpChoice = RadioIndexOf(DhcpChoiceOfRecord(record));
    // Here any flag other than 0 counts, unlike the fields above.
    values.passwordProtected = record.pswd_valid != 0 && record.pswd != 0 ? 1 : 0;
    return values;
}

ConfigureRequest BuildConfigureRequest(const ScanResponse& record,
                                       const ConfigureDialogValues& values, SaltSource drawSalt) {
    if (drawSalt == nullptr) drawSalt = DrawSaltCharacter;
    // Starts zeroed, so new_password stays empty when no change is asked for.
    ConfigureRequest request{};
    request.mac = record.mac;
    request.ip = values.ipAddress;
    request.sn = values.subnetMask;
    request.gw = values.gateway;
    request.dns1 = values.primaryDns;
    request.dns2 = values.secondaryDns;
    request.dhcp = RequestDhcpByte(DhcpChoiceFromRadioIndex(values.dhcpChoice));
    CopyText(request.hn, FieldText(values.hostnameText));

    const bool seeded = record.seed_valid == 1;
    // With a seed the request carries a response computed from password and seed, without one the
    // password's own text.
    if (seeded) {
        Md5HexText response =
            MakePasswordResponse(FieldText(values.passwordText), FieldText(record.seed));
        CopyText(request.password, std::string_view(response.data(), kMd5HexLength));
        SecureWipeObject(response);
    } else {
        CopyText(request.password, FieldText(values.passwordText));
    }

    request.change_password = values.changePassword == 1 ? 1 : 0;
    if (request.change_password == 1) {
        if (seeded) {
            // Two statements fix the order of the draws; as arguments of one call their order
            // would be unspecified.
            const char c0 = drawSalt();
            const char c1 = drawSalt();
            NewPasswordValue value =
                MakeNewPasswordValue(FieldText(values.newPasswordText), c0, c1);
            CopyText(request.new_password, std::string_view(value.data(), kNewPasswordValueLength));
            SecureWipeObject(value);
        } else {
            CopyText(request.new_password, FieldText(values.newPasswordText));
        }
    }
    return request;
}

void WipeSecrets(ConfigureDialogValues& values) {
    SecureWipeObject(values.passwordText);
    SecureWipeObject(values.newPasswordText);
}

RequestProblem CheckConfigureRequest(const ScanResponse& record,
                                     const ConfigureDialogValues& values) {
    ConfigureRequest request = BuildConfigureRequest(record, values);
    char text[vemo::kConfigureRequestBufferSize];
    const bool fits = vemo::FormatConfigureRequest(request, text).has_value();
    // With a seed the new password travels as a derived value, so a semicolon in the typed text
    // matters only without one.
    const bool plainNewPassword = request.change_password == 1 && record.seed_valid != 1;
    const bool semicolon =
        plainNewPassword && FieldText(request.new_password).find(';') != std::string_view::npos;
    // The semicolon search reads the request, so it has to come before this. Wiping ahead of the
    // returns covers each result.
    WipeRequest(request);
    SecureWipe(text, sizeof text);
    if (!fits) return RequestProblem::TooLong;
    if (semicolon) return RequestProblem::NewPasswordHoldsSemicolon;
    return RequestProblem::None;
}

void WipeRequest(ConfigureRequest& request) { SecureWipeObject(request); }

}  // namespace fl
