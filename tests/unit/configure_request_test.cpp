/*
 * Follows a module's scan answer through the dialog values made from it, the ConfigureRequest
 * built from those and the text that is sent, and checks the result at each stage. Most tests
 * start from the same answer, change one field of the record or one dialog value, and compare the
 * whole text. Changes to the record must come before MakeDialogValues, which fills the dialog from
 * it. The record is also needed for building, because its seed decides whether passwords travel as
 * typed or hashed. The last tests check that secrets are wiped from both structures.
 */
#include "core/configure_request.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "crypto/md5.h"
#include "protocol/protocol.h"
#include "scan_response_builder.h"

namespace {

using fl::ConfigureDialogValues;

using fl::test::Ipv4;

// A scan answer of a module without a seed.
ScanResponse Answer() {
    return fl::test::ScanResponseBuilder()
        .Mac(fl::test::ModuleMac(0x5E))
        .Ip(Ipv4(192, 168, 0, 20))
        .Sn(Ipv4(255, 255, 255, 0))
        .Gw(Ipv4(192, 168, 0, 1))
        .Dns1(Ipv4(192, 168, 0, 1))
        .Dns2(Ipv4(0, 0, 0, 0))
        .Dhcp(0)
        .Pswd(0)
        .Hn("line3")
        .Build();
}

void SetSeed(ScanResponse& r, const char* seed) {
    // Text and flag are set together, as for a module that did report a seed.
    std::strcpy(r.seed, seed);
    r.seed_valid = 1;
}

// Gives the text as it would be sent, or nothing when the library refuses to format the request.
// The length returned decides where the text ends.
std::optional<std::string> Wire(const ConfigureRequest& request) {
    char text[vemo::kConfigureRequestBufferSize];
    const std::optional<std::size_t> length = vemo::FormatConfigureRequest(request, text);
    if (!length) return std::nullopt;
    return std::string(text, *length);
}

// Fixed salt for byte-exact checks: 'a' first, then 'Z'.
char FixedSalt() {
    // The counter lives on between calls. A salt takes two characters, so each one starts with 'a'
    // again; an odd number of calls would turn the next salt around.
    static int calls = 0;
    return calls++ % 2 == 0 ? 'a' : 'Z';
}

// The expected texts are joined from these parts. Password items go between header and addresses,
// and DHCP between addresses and tail, so the comparisons also fix the order of the items.
const std::string kHeader = "Configure: 02-1A-2B-3C-4D-5E;";
const std::string kAddresses = "IP = 192.168.0.20;SN = 255.255.255.0;GW = 192.168.0.1;";
const std::string kTail = "HN = line3;DNS1 = 192.168.0.1;DNS2 = 0.0.0.0;";

TEST(BuildConfigureRequest, UnchangedDialogSendsEveryAddressAsShown) {
    const ScanResponse record = Answer();
    const ConfigureDialogValues values = fl::MakeDialogValues(record);
    EXPECT_EQ(Wire(fl::BuildConfigureRequest(record, values)),
              kHeader + kAddresses + "DHCP = OFF;" + kTail);
}

TEST(BuildConfigureRequest, TypedAllOnesLeavesThatAddressOut) {
    const ScanResponse record = Answer();
    fl::ConfigureDialogValues values = fl::MakeDialogValues(record);
    values.secondaryDns = 0xFFFFFFFFu;
    values.subnetMask = 0xFFFFFFFFu;
    EXPECT_EQ(Wire(fl::BuildConfigureRequest(record, values)),
              kHeader + "IP = 192.168.0.20;GW = 192.168.0.1;DHCP = OFF;HN = line3;" +
                  "DNS1 = 192.168.0.1;");
}

TEST(BuildConfigureRequest, UnreportedValuesGoOutAsZeroAddressesEmptyNameAndDhcpOff) {
    ScanResponse record = Answer();
    record.gw_valid = 0;
    record.dns1_valid = 0;
    record.hn_valid = 0;
    record.dhcp_valid = 0;
    record.dhcp = 0xFF;
    const ConfigureDialogValues values = fl::MakeDialogValues(record);
    EXPECT_EQ(values.gatewayValid, 0);
    // -1 means that neither button is selected, which the request sends as OFF.
    EXPECT_EQ(values.dhcpChoice, -1);
    EXPECT_EQ(Wire(fl::BuildConfigureRequest(record, values)),
              kHeader + "IP = 192.168.0.20;SN = 255.255.255.0;GW = 0.0.0.0;DHCP = OFF;HN = ;" +
                  "DNS1 = 0.0.0.0;DNS2 = 0.0.0.0;");
}

TEST(BuildConfigureRequest, DhcpFollowsTheSelectedButton) {
    ScanResponse record = Answer();
    record.dhcp = 1;
    fl::ConfigureDialogValues values = fl::MakeDialogValues(record);
    // The two numberings run opposite ways: button 0 is on and gives dhcp 1, button 1 is off and
    // gives dhcp 0. With no button selected the request has 0 too, even though the module reported
    // DHCP on.
    ASSERT_EQ(values.dhcpChoice, 0);
    EXPECT_EQ(fl::BuildConfigureRequest(record, values).dhcp, 1);
    values.dhcpChoice = 1;
    EXPECT_EQ(fl::BuildConfigureRequest(record, values).dhcp, 0);
    values.dhcpChoice = -1;
    EXPECT_EQ(fl::BuildConfigureRequest(record, values).dhcp, 0);
}

TEST(BuildConfigureRequest, PasswordWithoutSeedTravelsAsTyped) {
    const ScanResponse record = Answer();
    fl::ConfigureDialogValues values = fl::MakeDialogValues(record);
    std::strcpy(values.passwordText, "secret");
    EXPECT_EQ(Wire(fl::BuildConfigureRequest(record, values)),
              kHeader + "Password: secret;" + kAddresses + "DHCP = OFF;" + kTail);
}

TEST(BuildConfigureRequest, WithSeedEvenAnEmptyPasswordSendsItsResponse) {
    ScanResponse record = Answer();
    // The seed's first two characters, "Xy", serve as the salt. With an empty password the inner
    // hash covers the salt alone, and the outer hash covers salt, inner hash and whole seed.
    SetSeed(record, "Xy7Q");
    fl::ConfigureDialogValues values = fl::MakeDialogValues(record);
    // Md5Hex("Xy" + Md5Hex("Xy") + "Xy7Q"), computed with Python's hashlib.
    EXPECT_EQ(Wire(fl::BuildConfigureRequest(record, values)),
              kHeader + "Password: fbbfb34c6cbc4062d1b81b08129ccd9f;" + kAddresses + "DHCP = OFF;" +
                  kTail);
    // The same seed with a typed password gives another response, so the password does enter the
    // hash.
    std::strcpy(values.passwordText, "secret");
    EXPECT_STREQ(fl::BuildConfigureRequest(record, values).password,
                 "4ecb49bb1704e44266ed5aa6a8d786db");
}

TEST(BuildConfigureRequest, NewPasswordIsSentEvenWhenEmpty) {
    const ScanResponse record = Answer();
    fl::ConfigureDialogValues values = fl::MakeDialogValues(record);
    // The tick alone decides that the item is sent. An empty field then gives "New Password = ;"
    // and not a missing item.
    values.changePassword = 1;
    EXPECT_EQ(Wire(fl::BuildConfigureRequest(record, values)),
              kHeader + "New Password = ;" + kAddresses + "DHCP = OFF;" + kTail);
    std::strcpy(values.newPasswordText, "fresh");
    EXPECT_EQ(Wire(fl::BuildConfigureRequest(record, values)),
              kHeader + "New Password = fresh;" + kAddresses + "DHCP = OFF;" + kTail);
}

TEST(BuildConfigureRequest, WithSeedNewPasswordIsSaltedHash) {
    ScanResponse record = Answer();
    SetSeed(record, "Xy7Q");
    fl::ConfigureDialogValues values = fl::MakeDialogValues(record);
    values.changePassword = 1;
    // "aZ" + Md5Hex("aZ"): the salt alone for an empty new password.
    EXPECT_EQ(Wire(fl::BuildConfigureRequest(record, values, FixedSalt)),
              kHeader + "Password: fbbfb34c6cbc4062d1b81b08129ccd9f;" +
                  "New Password = aZ1a6431430bf4bb16a035b62fe2b11459;" + kAddresses +
                  "DHCP = OFF;" + kTail);

    std::strcpy(values.newPasswordText, "newpw");
    // Here the salt comes from the default source and can't be foreseen, so the test checks the
    // form and works the hash out again from the salt it finds.
    const ConfigureRequest drawn = fl::BuildConfigureRequest(record, values);
    const std::string value = drawn.new_password;
    // Two salt characters and 32 hex digits make 34. The size must be right before the characters
    // are indexed.
    ASSERT_EQ(value.size(), 34u);
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    EXPECT_NE(alphabet.find(value[0]), std::string::npos);
    EXPECT_NE(alphabet.find(value[1]), std::string::npos);
    EXPECT_EQ(value.substr(2), std::string(fl::Md5Hex(value.substr(0, 2) + "newpw").data()));
}

TEST(BuildConfigureRequest, UntickedChangePasswordSendsNoNewPassword) {
    ScanResponse record = Answer();
    fl::ConfigureDialogValues values = fl::MakeDialogValues(record);
    // Text left in the field must not be sent once the box is unticked.
    std::strcpy(values.newPasswordText, "typed but not meant");
    values.changePassword = 0;
    const ConfigureRequest request = fl::BuildConfigureRequest(record, values);
    EXPECT_EQ(request.change_password, 0);
    EXPECT_EQ(Wire(request), kHeader + kAddresses + "DHCP = OFF;" + kTail);
}

TEST(BuildConfigureRequest, TextsOf127CharactersAreCopiedWhole) {
    ScanResponse record = Answer();
    fl::ConfigureDialogValues values = fl::MakeDialogValues(record);
    // Building copies the texts whole and does not judge their length; refusing is left to the
    // formatting step at the end of this test.
    const std::string longest(127, 'h');
    std::strcpy(values.hostnameText, longest.c_str());
    std::strcpy(values.passwordText, std::string(127, 'p').c_str());
    std::strcpy(values.newPasswordText, std::string(127, 'n').c_str());
    values.changePassword = 1;
    const ConfigureRequest request = fl::BuildConfigureRequest(record, values);
    EXPECT_EQ(std::string(request.hn), longest);
    EXPECT_EQ(std::string(request.password), std::string(127, 'p'));
    EXPECT_EQ(std::string(request.new_password), std::string(127, 'n'));
    // Such items exceed what one request item holds; the library refuses
    // rather than send a cut host name or password.
    EXPECT_EQ(Wire(request), std::nullopt);
}

TEST(CheckConfigureRequest, RefusesWhatTheRequestCannotCarryAsTyped) {
    using fl::RequestProblem;
    struct Case {
        const char* what;
        // Only the lengths count: the texts are filled with 'h' and 'p' to that many characters.
        std::size_t hostname, password;
        const char* newPassword;  // nullptr: "Change password" not ticked
        bool seeded;
        RequestProblem problem;
    };
    // A host name item holds 93 characters and a plain password 88; with a seed
    // the password travels as its 32-digit response, whatever its length, and a
    // new password as salt and hash, where a ";" does no harm.
    const Case cases[] = {
        {"longest host name", 93, 0, nullptr, false, RequestProblem::None},
        {"host name one too long", 94, 0, nullptr, false, RequestProblem::TooLong},
        {"longest plain password", 5, 88, nullptr, false, RequestProblem::None},
        {"plain password one too long", 5, 89, nullptr, false, RequestProblem::TooLong},
        {"127-character password with a seed", 5, 127, nullptr, true, RequestProblem::None},
        {"plain new password with ;", 5, 0, "ab;cd", false,
         RequestProblem::NewPasswordHoldsSemicolon},
        {"seeded new password with ;", 5, 0, "ab;cd", true, RequestProblem::None},
        {"plain new password without ;", 5, 0, "abcd", false, RequestProblem::None},
    };
    for (const Case& c : cases) {
        ScanResponse record = Answer();
        if (c.seeded) SetSeed(record, "5eed");
        fl::ConfigureDialogValues values = fl::MakeDialogValues(record);
        std::strcpy(values.hostnameText, std::string(c.hostname, 'h').c_str());
        std::strcpy(values.passwordText, std::string(c.password, 'p').c_str());
        if (c.newPassword != nullptr) {
            values.changePassword = 1;
            std::strcpy(values.newPasswordText, c.newPassword);
        }
        EXPECT_EQ(fl::CheckConfigureRequest(record, values), c.problem) << c.what;
        // Formatting refuses only what is too long. A new password with ";" is still formatted, so
        // CheckConfigureRequest is what reports it.
        EXPECT_EQ(Wire(fl::BuildConfigureRequest(record, values)).has_value(),
                  c.problem != RequestProblem::TooLong)
            << c.what;
    }
}

TEST(BuildConfigureRequest, AnUnterminatedTextIsReadNoFurtherThan127Characters) {
    ScanResponse record = Answer();
    std::memset(record.hn, 'x', sizeof record.hn);  // no closing zero at all
    const ConfigureDialogValues values = fl::MakeDialogValues(record);
    // The copy stops after 127 characters and gets its closing zero, which the string made here
    // relies on.
    EXPECT_EQ(std::string(values.hostnameText), std::string(127, 'x'));
}

TEST(MakeDialogValues, PasswordFieldIsWritableOnlyForAReportedPassword) {
    ScanResponse record = Answer();
    // The starting answer already marks the password field as reported, so only the value changes
    // here. Both the value and the flag must be set; the last case clears the flag alone.
    record.pswd = 1;
    EXPECT_EQ(fl::MakeDialogValues(record).passwordProtected, 1);
    record.pswd = 0;
    EXPECT_EQ(fl::MakeDialogValues(record).passwordProtected, 0);
    record.pswd = 1;
    record.pswd_valid = 0;
    EXPECT_EQ(fl::MakeDialogValues(record).passwordProtected, 0);
}

TEST(WipeSecrets, LeavesNoPasswordBytes) {
    fl::ConfigureDialogValues values;
    std::strcpy(values.passwordText, "secret");
    std::strcpy(values.newPasswordText, "fresh");
    std::strcpy(values.hostnameText, "line3");
    fl::WipeSecrets(values);
    // Goes through the whole array: a text that merely starts with a zero could still hold the
    // rest of the password behind it.
    for (const char c : values.passwordText) ASSERT_EQ(c, '\0');
    for (const char c : values.newPasswordText) ASSERT_EQ(c, '\0');
    EXPECT_STREQ(values.hostnameText, "line3");

    // The passwords are gone from the values by now, but the MAC, the addresses and the host name
    // still give the request bytes to clear.
    ConfigureRequest request = fl::BuildConfigureRequest(Answer(), values);
    fl::WipeRequest(request);
    // Looks at the request as raw bytes, so leftovers behind a closing zero or between fields
    // would be found too.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&request);
    for (std::size_t i = 0; i < sizeof request; ++i) ASSERT_EQ(bytes[i], 0) << i;
}

}  // namespace
