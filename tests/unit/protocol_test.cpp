/*
 * Checks the texts exchanged with modules: building requests, sorting answers by their prefix,
 * reading MAC addresses and parsing scan answers into the fixed ScanResponse record. Request tests
 * go through Format, which fills the buffer with junk first so that a missing zero byte shows.
 * Scan tests go through Parse, which runs the parser and a reference parser on the same text from
 * the same preset record and compares the results byte for byte. A value and its valid flag are
 * separate: a partly read value may stay in the record with flag 0, so readers must look at the
 * flag first.
 */
#include "protocol/protocol.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "protocol/module_form.h"
#include "reference_scan_parser.h"
#include "scan_response_builder.h"

namespace {

using fl::test::DifferingBytes;
using vemo::AnswerKind;

// The records cross a C boundary by plain copies.
static_assert(std::is_standard_layout_v<ScanResponse> &&
              std::is_trivially_copyable_v<ScanResponse>);
// Being trivially copyable also permits the memset calls on whole requests further down.
static_assert(std::is_standard_layout_v<ConfigureRequest> &&
              std::is_trivially_copyable_v<ConfigureRequest>);

// Bytes such as 0x1A and 0x4D hold a digit and a letter, so swapped digits or the wrong letter
// case show up in the text.
constexpr MacAddress kMac{{0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}};

// Turns a MAC into text so that a failed comparison prints something readable.
std::string Mac(const MacAddress& mac) {
    // Six pairs of digits and five "-" make 17 characters, plus the zero byte.
    char text[18];
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", mac.bytes[0], mac.bytes[1],
                  mac.bytes[2], mac.bytes[3], mac.bytes[4], mac.bytes[5]);
    return text;
}

// Copies the text with its zero byte, so at most 127 characters fit. A longer text fails the
// assertion and leaves the field as it was; the assertion ends just this function, and the calling
// test runs on.
void SetText(char (&field)[VEMO_TEXT_FIELD_SIZE], const std::string& text) {
    ASSERT_LT(text.size(), sizeof field);
    std::memcpy(field, text.c_str(), text.size() + 1);
}

// The request of the worked example: every item but password and DNS2.
ConfigureRequest ExampleRequest() {
    ConfigureRequest request;
    std::memset(&request, 0, sizeof request);
    request.mac = kMac;
    request.change_password = 0;
    request.ip = 0xC0A80014;
    request.sn = 0xFFFFFF00;
    request.gw = 0xC0A80001;
    request.dhcp = 0;
    SetText(request.hn, "line3");
    request.dns1 = 0xC0A80001;
    request.dns2 = VEMO_ADDRESS_NOT_SENT;
    return request;
}

// The smallest request the tests use: the addresses are marked as not sent and dhcp is neither 0
// nor 1. The host name has no such mark, so an empty one still yields the item "HN = ;".
ConfigureRequest NothingOptionalRequest() {
    ConfigureRequest request = ExampleRequest();
    request.ip = request.sn = request.gw = request.dns1 = request.dns2 = VEMO_ADDRESS_NOT_SENT;
    request.dhcp = 0xFF;
    request.hn[0] = '\0';
    return request;
}

// The outcome of one formatting call. length is empty when the request was refused; text is what
// the buffer holds in either case, so a test can check that a refusal leaves an empty text.
struct Formatted {
    std::optional<std::size_t> length;
    std::string text;
};

Formatted Format(const ConfigureRequest& request) {
    char out[vemo::kConfigureRequestBufferSize];
    // With the buffer full of 'x', a zero byte found below can come only from the formatter.
    std::memset(out, 'x', sizeof out);
    const std::optional<std::size_t> length = vemo::FormatConfigureRequest(request, out);
    // The search is bounded by the buffer. Without it, building the string from an unclosed buffer
    // would read past its end.
    const void* end = std::memchr(out, '\0', sizeof out);
    if (end == nullptr) {
        ADD_FAILURE() << "no closing zero byte in the request buffer";
        return {length, {}};
    }
    return {length, std::string(out)};
}

// ---- Requests ----

TEST(Requests, ScanIsElevenCharactersAndItsZeroByte) {
    char out[vemo::kShortRequestBufferSize];
    std::memset(out, 'x', sizeof out);
    // The returned length leaves out the zero byte.
    EXPECT_EQ(vemo::FormatScanRequest(out), 11u);
    EXPECT_STREQ(out, "MODULE SCAN");
}

TEST(Requests, WinkNamesTheModuleInUpperCaseHex) {
    struct Case {
        MacAddress mac;
        const char* text;
    };
    const Case cases[] = {
        {kMac, "To: 02-1A-2B-3C-4D-5E;WINK;"},
        {{{0x00, 0x0A, 0xAB, 0xF0, 0x0F, 0xFF}}, "To: 00-0A-AB-F0-0F-FF;WINK;"},
    };
    for (const Case& c : cases) {
        char out[vemo::kShortRequestBufferSize];
        std::memset(out, 'x', sizeof out);
        // "To: " is 4 characters, the MAC 17 and ";WINK;" 6. Bytes below 0x10 keep their leading
        // zero, so the length is the same for any MAC.
        EXPECT_EQ(vemo::FormatWinkRequest(c.mac, out), 27u);
        EXPECT_STREQ(out, c.text);
    }
}

TEST(ConfigureRequestText, WorkedExampleIs124CharactersIn125Bytes) {
    const Formatted formatted = Format(ExampleRequest());
    ASSERT_TRUE(formatted.length.has_value());
    EXPECT_EQ(formatted.text,
              "Configure: 02-1A-2B-3C-4D-5E;IP = 192.168.0.20;SN = 255.255.255.0;"
              "GW = 192.168.0.1;DHCP = OFF;HN = line3;DNS1 = 192.168.0.1;");
    // Header with MAC and ";" 29, then IP 18, SN 19, GW 17, DHCP 11, HN 11 and DNS1 19: together
    // 124.
    EXPECT_EQ(*formatted.length, 124u);
    EXPECT_EQ(formatted.text.size() + 1, 125u);  // the datagram carries the zero byte
}

TEST(ConfigureRequestText, ItemsFollowTheirFixedOrderAndSpellings) {
    // change edits a fresh example request, and text is the whole request expected afterwards, so
    // an item that moves or appears by mistake fails the case as well.
    struct Case {
        const char* name;
        void (*change)(ConfigureRequest&);
        const char* text;
    };
    const Case cases[] = {
        {"password after the header", [](ConfigureRequest& r) { SetText(r.password, "secret"); },
         "Configure: 02-1A-2B-3C-4D-5E;Password: secret;IP = 192.168.0.20;SN = 255.255.255.0;"
         "GW = 192.168.0.1;DHCP = OFF;HN = line3;DNS1 = 192.168.0.1;"},
        {"new password after the password",
         [](ConfigureRequest& r) {
             SetText(r.password, "old");
             // The flag decides whether the item is sent, not the text: with 1 even an empty new
             // password is sent, and with 2 a filled one is not.
             r.change_password = 1;
             SetText(r.new_password, "new");
         },
         "Configure: 02-1A-2B-3C-4D-5E;Password: old;New Password = new;IP = 192.168.0.20;"
         "SN = 255.255.255.0;GW = 192.168.0.1;DHCP = OFF;HN = line3;DNS1 = 192.168.0.1;"},
        {"empty new password still sent", [](ConfigureRequest& r) { r.change_password = 1; },
         "Configure: 02-1A-2B-3C-4D-5E;New Password = ;IP = 192.168.0.20;SN = 255.255.255.0;"
         "GW = 192.168.0.1;DHCP = OFF;HN = line3;DNS1 = 192.168.0.1;"},
        {"change_password other than 1 sends no new password",
         [](ConfigureRequest& r) {
             r.change_password = 2;
             SetText(r.new_password, "new");
         },
         "Configure: 02-1A-2B-3C-4D-5E;IP = 192.168.0.20;SN = 255.255.255.0;"
         "GW = 192.168.0.1;DHCP = OFF;HN = line3;DNS1 = 192.168.0.1;"},
        {"dhcp on, dns2 given",
         [](ConfigureRequest& r) {
             r.dhcp = 1;
             // The top byte is written first, so 0x08080404 gives 8.8.4.4.
             r.dns2 = 0x08080404;
         },
         "Configure: 02-1A-2B-3C-4D-5E;IP = 192.168.0.20;SN = 255.255.255.0;"
         "GW = 192.168.0.1;DHCP = ON;HN = line3;DNS1 = 192.168.0.1;DNS2 = 8.8.4.4;"},
        {"dhcp 2 sends no item", [](ConfigureRequest& r) { r.dhcp = 2; },
         "Configure: 02-1A-2B-3C-4D-5E;IP = 192.168.0.20;SN = 255.255.255.0;"
         "GW = 192.168.0.1;HN = line3;DNS1 = 192.168.0.1;"},
        {"zero addresses are sent, only all-ones is left out",
         [](ConfigureRequest& r) {
             r.ip = 0;
             r.sn = VEMO_ADDRESS_NOT_SENT;
             r.gw = 0x01020304;
             r.dns1 = VEMO_ADDRESS_NOT_SENT;
             // One below the all-ones mark, so it is still an address to be sent and comes out as
             // 255.255.255.254.
             r.dns2 = 0xFFFFFFFE;
         },
         "Configure: 02-1A-2B-3C-4D-5E;IP = 0.0.0.0;GW = 1.2.3.4;DHCP = OFF;HN = line3;"
         "DNS2 = 255.255.255.254;"},
    };
    for (const Case& c : cases) {
        ConfigureRequest request = ExampleRequest();
        c.change(request);
        const Formatted formatted = Format(request);
        ASSERT_TRUE(formatted.length.has_value()) << c.name;
        EXPECT_EQ(formatted.text, c.text) << c.name;
        EXPECT_EQ(*formatted.length, formatted.text.size()) << c.name;
    }
}

TEST(ConfigureRequestText, WithNothingOptionalIsHeaderAndEmptyHostName) {
    const Formatted formatted = Format(NothingOptionalRequest());
    ASSERT_TRUE(formatted.length.has_value());
    EXPECT_EQ(formatted.text, "Configure: 02-1A-2B-3C-4D-5E;HN = ;");
    // The header up to its ";" is 29 characters and "HN = ;" adds 6.
    EXPECT_EQ(*formatted.length, 35u);
}

// Each item has room for 99 characters: host name 93, password 88, new password 83.
TEST(ConfigureRequestText, RefusesAnItemLongerThan99Characters) {
    // The 99 characters include an item's name and its ";": 5 + 93 + 1 for the host name, 10 + 88
    // + 1 for the password and 15 + 83 + 1 for the new password. UnsentNewPassword is text left in
    // the field while change_password is 0, so its length does not matter.
    enum class Field { HostName, Password, NewPassword, UnsentNewPassword };
    struct Case {
        Field field;
        std::size_t length;
        bool accepted;
    };
    const Case cases[] = {
        {Field::HostName, 93, true},     {Field::HostName, 94, false},
        {Field::HostName, 127, false},   {Field::Password, 88, true},
        {Field::Password, 89, false},    {Field::NewPassword, 83, true},
        {Field::NewPassword, 84, false}, {Field::UnsentNewPassword, 127, true},
    };
    for (const Case& c : cases) {
        // Starting from the smallest request keeps the whole text far below its own limit, so a
        // refusal here is due to the single item.
        ConfigureRequest request = NothingOptionalRequest();
        const std::string value(c.length, 'a');
        std::string expected_item;
        switch (c.field) {
            case Field::HostName:
                SetText(request.hn, value);
                expected_item = "HN = " + value + ";";
                break;
            case Field::Password:
                SetText(request.password, value);
                expected_item = "Password: " + value + ";";
                break;
            case Field::NewPassword:
                request.change_password = 1;
                SetText(request.new_password, value);
                expected_item = "New Password = " + value + ";";
                break;
            case Field::UnsentNewPassword:
                SetText(request.new_password, value);
                // The whole request is expected, with no trace of the new password in it.
                expected_item = "Configure: 02-1A-2B-3C-4D-5E;HN = ;";
                break;
        }
        const Formatted formatted = Format(request);
        // Names a case by its field number and length, such as 0/94 for the host name one
        // character too long.
        const std::string name =
            std::to_string(static_cast<int>(c.field)) + "/" + std::to_string(c.length);
        EXPECT_EQ(formatted.length.has_value(), c.accepted) << name;
        if (c.accepted) {
            EXPECT_NE(formatted.text.find(expected_item), std::string::npos) << name;
        } else {
            EXPECT_EQ(formatted.text, "") << name;  // nothing usable is left in the buffer
        }
    }
}

TEST(ConfigureRequestText, FieldWithoutZeroByteIsRefusedNotOverread) {
    ConfigureRequest request = NothingOptionalRequest();
    // Fills the field to its last byte, which SetText cannot do because it keeps room for the zero
    // byte.
    std::memset(request.hn, 'h', sizeof request.hn);
    EXPECT_FALSE(Format(request).length.has_value());

    // Built anew so that the password is the one field without a zero byte and the refusal cannot
    // come from the host name.
    request = NothingOptionalRequest();
    std::memset(request.password, 'p', sizeof request.password);
    EXPECT_FALSE(Format(request).length.has_value());
}

// Every item at its longest but the host name: 347 characters before the host
// name item, whose "HN = " and ";" add 6 more.
ConfigureRequest LongestItemsRequest(std::size_t host_name_length) {
    ConfigureRequest request;
    std::memset(&request, 0, sizeof request);
    request.mac = kMac;
    SetText(request.password, std::string(88, 'p'));
    request.change_password = 1;
    SetText(request.new_password, std::string(83, 'n'));
    request.ip = request.sn = request.gw = request.dns1 = request.dns2 = 0xFFFFFFFE;
    // "OFF" is a character longer than "ON".
    request.dhcp = 0;
    SetText(request.hn, std::string(host_name_length, 'h'));
    return request;
}

// 347 + 6 + 46 is 399, and one more host name character makes 400. No single item is over its
// limit of 99 here, so the refusal comes from the total alone.
TEST(ConfigureRequestText, WholeRequestHoldsAtMost399Characters) {
    const Formatted longest = Format(LongestItemsRequest(46));
    ASSERT_TRUE(longest.length.has_value());
    EXPECT_EQ(*longest.length, 399u);
    EXPECT_EQ(longest.text.size(), 399u);
    // The last item is complete, so the longest request is not cut at its end.
    EXPECT_EQ(longest.text.substr(longest.text.size() - 23), "DNS2 = 255.255.255.254;");

    const Formatted too_long = Format(LongestItemsRequest(47));
    EXPECT_FALSE(too_long.length.has_value());
    // The refused request leaves an empty text although many of its items would have fitted, so
    // half a request cannot be sent by mistake.
    EXPECT_EQ(too_long.text, "");
}

// ---- Classifying answers ----

TEST(ClassifyAnswer, PrefixesDecideCaseBlind) {
    struct Case {
        const char* text;
        AnswerKind kind;
        const char* rest;  // nullptr where no rest is given
    };
    const Case cases[] = {
        {"MODULE SCAN", AnswerKind::Ignore, nullptr},
        {"module scan", AnswerKind::Ignore, nullptr},
        {"mOdUlE sCaN and more", AnswerKind::Ignore, nullptr},
        {"Module Sca", AnswerKind::ScanAnswer, nullptr},
        {"Reconfigured: 02-1A-2B-3C-4D-5E", AnswerKind::Reconfigured, " 02-1A-2B-3C-4D-5E"},
        {"RECONFIGURED:", AnswerKind::Reconfigured, ""},
        {"Reconfigured 02-1A-2B-3C-4D-5E", AnswerKind::ScanAnswer, nullptr},
        {"invalid password:x", AnswerKind::InvalidPassword, "x"},
        {"Invalid Configuration: 02", AnswerKind::InvalidConfiguration, " 02"},
        {"Configure: 02-1A-2B-3C-4D-5E;HN = ;", AnswerKind::Ignore, nullptr},
        {"configure:", AnswerKind::Ignore, nullptr},
        {"Configure", AnswerKind::ScanAnswer, nullptr},
        {"To: 02-1A-2B-3C-4D-5E;WINK;", AnswerKind::ScanAnswer, nullptr},
        {" Module Scan", AnswerKind::ScanAnswer, nullptr},
        {"\xCDodule Scan", AnswerKind::ScanAnswer, nullptr},
        {"", AnswerKind::ScanAnswer, nullptr},
    };
    for (const Case& c : cases) {
        const vemo::ClassifiedAnswer answer = vemo::ClassifyAnswer(c.text);
        EXPECT_EQ(answer.kind, c.kind) << c.text;
        // The kinds without a rest must give a null pointer, not an empty text, so callers have to
        // check the kind before they use rest.
        if (c.rest == nullptr) {
            EXPECT_EQ(answer.rest, nullptr) << c.text;
        } else {
            ASSERT_NE(answer.rest, nullptr) << c.text;
            EXPECT_STREQ(answer.rest, c.rest);
            // rest has to point into the text passed in, right after the prefix, and not at a
            // copy. For "invalid password:x" that is 18 - 1, so offset 17. It lives no longer than
            // that text.
            EXPECT_EQ(answer.rest, c.text + std::strlen(c.text) - std::strlen(c.rest));
        }
    }
}

// The enumerators' values are used as numbers, so inserting or reordering them would change what
// callers receive.
TEST(ClassifyAnswer, KindsAreTheEventNumbers) {
    EXPECT_EQ(static_cast<int>(AnswerKind::Reconfigured), 2);
    EXPECT_EQ(static_cast<int>(AnswerKind::InvalidPassword), 3);
    EXPECT_EQ(static_cast<int>(AnswerKind::InvalidConfiguration), 4);
}

// ---- MAC texts ----

TEST(ReadMacLenient, ReadsHexNumbersAndZeroesWhatItCannotRead) {
    struct Case {
        const char* text;
        MacAddress mac;
    };
    const Case cases[] = {
        {"02-1A-2B-3C-4D-5E", kMac},
        {"02-1a-2b-3c-4d-5e;", kMac},
        {"  02-\t1A- 2B-3C-4D-\n5E", kMac},
        {" 2-A-B-C-D-E", {{0x02, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E}}},
        {"102-FFF1A-2B-3C-4D-5E", kMac},                             // cut to 8 bits
        {"123456789ABCDEF0123-0-0-0-0-0", {{0x23, 0, 0, 0, 0, 0}}},  // no overflow trap
        {"0x02-0X1A-2B-3C-4D-5E", kMac},
        {"+02--1-2B-3C-4D-5E", {{0x02, 0xFF, 0x2B, 0x3C, 0x4D, 0x5E}}},
        {"02-1A-2B", {{0x02, 0x1A, 0x2B, 0, 0, 0}}},
        {"02 -1A-2B-3C-4D-5E", {{0x02, 0, 0, 0, 0, 0}}},  // "-" must follow the number
        {"02-1A-zz-3C-4D-5E", {{0x02, 0x1A, 0, 0, 0, 0}}},
        {"02:1A:2B:3C:4D:5E", {{0x02, 0, 0, 0, 0, 0}}},
        {"", {}},
        {"  ", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mac(vemo::ReadMacLenient(c.text)), Mac(c.mac)) << c.text;
    }
    // A null pointer gives the same zeroes as an unreadable text, so the result alone does not
    // tell a failure from a MAC of zeroes.
    EXPECT_EQ(Mac(vemo::ReadMacLenient(nullptr)), "00-00-00-00-00-00");
}

TEST(ReadMacLenient, ReadsTheTextAfterAReconfiguredPrefix) {
    for (const char* text : {"Reconfigured:", "Reconfigured: 02-1A-2B-3C-4D-5E"}) {
        const vemo::ClassifiedAnswer answer = vemo::ClassifyAnswer(text);
        ASSERT_EQ(answer.kind, AnswerKind::Reconfigured);
        // "Reconfigured:" is 13 characters long, so a longer text carries a MAC. Without one the
        // rest is empty and reads as zeroes.
        const MacAddress expected = std::strlen(text) > 13 ? kMac : MacAddress{};
        EXPECT_EQ(Mac(vemo::ReadMacLenient(answer.rest)), Mac(expected)) << text;
    }
}

// ---- Scan answers ----

// The bytes the parser says it wrote into a text field must be those up to
// its zero byte, or none for a field not read: the answer queue keeps just
// those of each field.
std::size_t BytesToZero(const char (&field)[VEMO_TEXT_FIELD_SIZE], std::uint8_t valid) {
    // A field not read still holds its preset 0xFF bytes and has no zero byte to look for.
    if (valid != 1) return 0;
    const void* zero = std::memchr(field, '\0', sizeof field);
    // "abc" gives 4, the zero byte counted. With no zero byte the result is larger than the field,
    // so it cannot equal a count that fits the field and the comparison in Parse fails.
    return zero == nullptr ? sizeof field + 1
                           : static_cast<std::size_t>(static_cast<const char*>(zero) - field) + 1;
}

// Every record parsed here must also be, byte for byte, the one of the
// reference parser (a case-blind search per key over the whole text).
ScanResponse Parse(const std::string& text) {
    // Both records start from the same 0xFF bytes, so a byte written by just one of the parsers
    // shows as a difference, reserved bytes included.
    ScanResponse record = fl::test::PresetRecord();
    const vemo::TextBytesWritten written = vemo::ParseScanAnswer(text.c_str(), record);
    ScanResponse reference = fl::test::PresetRecord();
    fl::test::ReferenceParseScanAnswer(text.c_str(), reference);
    // This and the checks below do not stop the test: the record is returned even when they fail,
    // and the caller's own checks still run.
    EXPECT_EQ(DifferingBytes(record, reference), "") << "differing record bytes for: " << text;
    EXPECT_EQ(written.fb_type, BytesToZero(record.fb_type, record.fb_type_valid)) << text;
    EXPECT_EQ(written.hn, BytesToZero(record.hn, record.hn_valid)) << text;
    EXPECT_EQ(written.seed, BytesToZero(record.seed, record.seed_valid)) << text;
    return record;
}

// The fields whose flag is 1, in record order.
std::string ValidFields(const ScanResponse& r) {
    const std::pair<const char*, std::uint8_t> flags[] = {
        {"protocol", r.protocol_valid},
        {"fb_type", r.fb_type_valid},
        {"version", r.version_valid},
        {"mac", r.mac_valid},
        {"ip", r.ip_valid},
        {"sn", r.sn_valid},
        {"gw", r.gw_valid},
        {"dhcp", r.dhcp_valid},
        {"pswd", r.pswd_valid},
        {"hn", r.hn_valid},
        {"dns1", r.dns1_valid},
        {"dns2", r.dns2_valid},
        {"seed", r.seed_valid},
    };
    std::string fields;
    for (const auto& [name, flag] : flags) {
        // A flag left at its preset 0xFF counts as not read, just like 0.
        if (flag != 1) continue;
        // Appended piece by piece: g++ 12 at -O3 misreads `" " + std::string(name)`
        // as an overlapping copy (-Wrestrict).
        if (!fields.empty()) fields += ' ';
        fields += name;
    }
    return fields;
}

// Written in the exact form ReadModuleForm accepts: lower-case keys in a fixed order and a ";"
// after each item, the last one included. The ReadModuleForm cases cut and replace pieces of it,
// so changing a value here means changing them too.
const char kFullAnswer[] =
    "protocol version = 1.2;fb type = TYPE-A;module version = 2.05.3;mac = 02-1a-2b-3c-4d-5e;"
    "ip = 192.168.0.20;sn = 255.255.255.0;gw = 192.168.0.1;dhcp = off;pswd = on;hn = line3;"
    "dns1 = 192.168.0.1;dns2 = 0.0.0.0;seed = 5f3a;";

// The comparison every parse here goes through must name each differing byte,
// or a disagreement between the parsers would pass unseen.
TEST(DifferingBytes, NamesEveryOffsetAtWhichTheRecordsDiffer) {
    struct Case {
        std::vector<std::size_t> changed;
        const char* expected;
    };
    const Case cases[] = {
        {{}, ""},
        {{0}, "0"},
        {{12, 13, 200}, "12 13 200"},
        {{sizeof(ScanResponse) - 1}, "447"},
    };
    for (const Case& c : cases) {
        // Both records start out identical; the listed offsets are then set to 0 in one of them.
        // The last offset, 447, also fixes the size of the record at 448 bytes.
        ScanResponse a;
        std::memset(&a, 0xFF, sizeof a);
        ScanResponse b = a;
        for (const std::size_t offset : c.changed) reinterpret_cast<std::uint8_t*>(&b)[offset] = 0;
        EXPECT_EQ(DifferingBytes(a, b), c.expected);
        // The answer must not depend on which record comes first.
        EXPECT_EQ(DifferingBytes(b, a), c.expected);
    }
}

TEST(PresetRecord, SetsEveryByteTo0xFF) {
    ScanResponse record;
    // Starting from zeroes, a byte that PresetRecord skips stays 0x00 and is reported.
    std::memset(&record, 0x00, sizeof record);
    vemo::PresetRecord(record);
    EXPECT_EQ(DifferingBytes(record, fl::test::PresetRecord()), "");
}

TEST(ParseScanAnswer, FullAnswerFillsEveryField) {
    const ScanResponse r = Parse(kFullAnswer);
    const std::uint8_t flags[] = {r.protocol_valid, r.fb_type_valid, r.version_valid, r.mac_valid,
                                  r.ip_valid,       r.sn_valid,      r.gw_valid,      r.dhcp_valid,
                                  r.pswd_valid,     r.hn_valid,      r.dns1_valid,    r.dns2_valid,
                                  r.seed_valid};
    for (std::size_t i = 0; i < sizeof flags; ++i) EXPECT_EQ(flags[i], 1) << "flag " << i;
    EXPECT_EQ(r.protocol_major, 1);
    EXPECT_EQ(r.protocol_minor, 2);
    EXPECT_STREQ(r.fb_type, "TYPE-A");
    EXPECT_EQ(r.version_major, 2);
    // "05" is read as a decimal number, so the leading zero is dropped.
    EXPECT_EQ(r.version_minor, 5);
    EXPECT_EQ(r.version_build, 3);
    EXPECT_EQ(Mac(r.mac), "02-1A-2B-3C-4D-5E");
    EXPECT_EQ(r.ip, 0xC0A80014u);
    EXPECT_EQ(r.sn, 0xFFFFFF00u);
    EXPECT_EQ(r.gw, 0xC0A80001u);
    EXPECT_EQ(r.dhcp, 0);
    EXPECT_EQ(r.pswd, 1);
    EXPECT_STREQ(r.hn, "line3");
    EXPECT_EQ(r.dns1, 0xC0A80001u);
    EXPECT_EQ(r.dns2, 0u);
    EXPECT_STREQ(r.seed, "5f3a");

    // The reserved bytes keep their preset.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&r);
    // The offsets are fixed numbers, so a change to the record's layout needs this list changed as
    // well.
    for (std::size_t offset : {149u, 150u, 151u, 157u, 158u, 159u, 298u, 299u, 305u, 306u, 307u,
                               442u, 443u, 444u, 445u, 446u, 447u}) {
        EXPECT_EQ(bytes[offset], 0xFF) << "reserved byte " << offset;
    }
}

TEST(ParseScanAnswer, KeysAreFoundCaseBlindAnywhereFirstPlaceWins) {
    // One blank after "=" belongs to the key and the next one to the value. The last value has no
    // ";" and runs to the end of the text, its closing blank included.
    const ScanResponse r =
        Parse("junk;HN = first;IP = 1.2.3.4;ip = 5.6.7.8;hn = second;Seed = ;FB TYPE =  spaced ");
    EXPECT_STREQ(r.hn, "first");
    EXPECT_EQ(r.ip, 0x01020304u);
    // An empty value is still a value: the flag is 1 and the text is empty.
    EXPECT_EQ(r.seed_valid, 1);
    EXPECT_STREQ(r.seed, "");
    EXPECT_EQ(r.fb_type_valid, 1);
    EXPECT_STREQ(r.fb_type, " spaced ");
}

// A key is its word, a blank, "=" and a blank, anywhere in the text; the
// text around it does not matter, the exact spelling does.
TEST(ParseScanAnswer, KeyIsItsWordABlankAnEqualsSignAndABlank) {
    // fields is the list ValidFields gives for the text; an empty list means that nothing was
    // recognised.
    struct Case {
        const char* text;
        const char* fields;
    };
    const Case cases[] = {
        {"ip = 1.2.3.4", "ip"},                      // at the very start of the text
        {"p = 1.2.3.4;n = x;", ""},                  // the word would begin before the text
        {"ship = 1.2.3.4;dsn = 1.1.1.1;", "ip sn"},  // the end of a longer word is enough
        {"ip= 1.2.3.4;ip =1.2.3.4;ip  = 1.2.3.4;ip\t=\t1.2.3.4;i p = 1.2.3.4;", ""},
        {"ip == 1.2.3.4;=;= ;==  = ;", ""},
        {"x = = ip = 1.2.3.4;", "ip"},
        {"dns = 1.1.1.1;version = 1.2.3;type = x;", ""},
        {"module  version = 1.2.3;fbtype = x;pswd= on;dhcp =on;", ""},
        {"=", ""},
        {" = ", ""},
        {"hn =", ""},     // the text ends before the blank
        {"hn = ", "hn"},  // and right after it: an empty value
        {"IP = 1.2.3.4;Hn = a;dNS1 = 1.1.1.1;PROTOCOL VERSION = 1.2;Fb TyPe = t;",
         "protocol fb_type ip hn dns1"},
        {"\xC9P = 1.2.3.4;h\xCE = x;\xFF = y;", ""},  // bytes above 0x7F are no letters
        {"sn = 1.1.1.1;dns1 = 2.2.2.2;dns2 = 3.3.3.3;seed = s;", "sn dns1 dns2 seed"},
        {"protocol version = 1.2;module version = 3.4.5;", "protocol version"},
        {"mac = 02-1a-2b-3c-4d-5e;gw = 1.2.3.4;dhcp = on;pswd = off;", "mac gw dhcp pswd"},
    };
    for (const Case& c : cases) {
        // Parse has already compared the values with the reference parser, so the list of fields
        // read is enough here.
        EXPECT_EQ(ValidFields(Parse(c.text)), c.fields) << c.text;
    }
}

// Every character of a key's word counts, in any case, whether the key stands
// at the very start of the text or further on.
TEST(ParseScanAnswer, EveryCharacterOfAKeysWordIsCompared) {
    // Each misspelt item has a correct neighbour in the table, so a failure shows whether too much
    // or too little was accepted.
    struct Case {
        const char* item;
        const char* fields;
    };
    const Case cases[] = {
        {"PrOtOcOl VeRsIoN = 1.2;", "protocol"},
        {"Xrotocol version = 1.2;", ""},
        {"protocoL_version = 1.2;", ""},
        {"protocol versioN = 1.2;", "protocol"},
        {"MODULE VERSION = 1.2.3;", "version"},
        {"modulx version = 1.2.3;", ""},
        {"module vErsiom = 1.2.3;", ""},
        {"Fb TYPE = t;", "fb_type"},
        {"fx type = t;", ""},
        {"fb\ttype = t;", ""},
        {"Mac = 02-1a-2b-3c-4d-5e;", "mac"},
        {"nac = 02-1a-2b-3c-4d-5e;", ""},
        {"DHCP = on;PSWD = on;", "dhcp pswd"},
        {"dhcq = on;pswe = on;", ""},
        {"DnS1 = 1.1.1.1;dNs2 = 2.2.2.2;", "dns1 dns2"},
        {"dns3 = 1.1.1.1;dms1 = 2.2.2.2;", ""},
        {"SeEd = s;", "seed"},
        {"sced = s;", ""},
    };
    for (const Case& c : cases) {
        // At the very start of the text there is nothing in front of the key to look back at, so
        // that place is tried separately from one further on.
        for (const std::string before : {"", "junk and more;"}) {
            EXPECT_EQ(ValidFields(Parse(before + c.item)), c.fields) << before + c.item;
        }
    }
}

TEST(ParseScanAnswer, KeysInsideOtherValuesCountAndTheirFirstPlaceWins) {
    const ScanResponse inside = Parse("hn = ip = 1.2.3.4;seed = sn = 5.5.5.5;sn = 6.6.6.6;");
    EXPECT_STREQ(inside.hn, "ip = 1.2.3.4");
    EXPECT_EQ(inside.ip, 0x01020304u);
    EXPECT_STREQ(inside.seed, "sn = 5.5.5.5");
    EXPECT_EQ(inside.sn, 0x05050505u);

    // Once every key has been seen, later ones change nothing.
    const ScanResponse repeated =
        Parse(std::string(kFullAnswer) +
              "protocol version = 9.9;fb type = B;module version = 9.9.9;mac = 0-0-0-0-0-0;"
              "ip = 9.9.9.9;sn = 9.9.9.9;gw = 9.9.9.9;dhcp = on;pswd = off;hn = other;"
              "dns1 = 9.9.9.9;dns2 = 9.9.9.9;seed = other;");
    // The whole records are compared, so even a byte changed behind a shorter text value, such as
    // "B" after "TYPE-A", would be noticed.
    EXPECT_EQ(DifferingBytes(repeated, Parse(kFullAnswer)), "");
}

TEST(ParseScanAnswer, TextWithoutKeysLeavesEveryBytePresetButTheFlags) {
    for (const char* text : {"To: 02-1A-2B-3C-4D-5E;WINK;", "", "ip =1.2.3.4;hn=x;mac 02"}) {
        // The builder's record has flags of 0 and 0xFF in its other bytes, which is what a parse
        // that finds no key has to leave.
        const ScanResponse expected = fl::test::ScanResponseBuilder().Build();
        const ScanResponse r = Parse(text);
        EXPECT_EQ(std::memcmp(&r, &expected, sizeof r), 0) << text;
    }
}

TEST(ParseScanAnswer, DottedAddresses) {
    // The table gives the value along with the flag because a failed read still leaves a definite
    // value. A number keeps its lowest 8 bits: 300 is 0x12C and gives 0x2C; twenty nines are one
    // less than a multiple of 256 and give 0xFF.
    struct Case {
        const char* text;
        std::uint32_t ip;
        std::uint8_t valid;
    };
    const Case cases[] = {
        {"ip = 192.168.0.20;", 0xC0A80014, 1},
        {"ip = 10;sn = 255.255.255.0;", 0x0AFFFF00, 1},  // the search runs past ";"
        {"ip = 10.0.0", 0x000A0000, 0},                  // numbers read so far are kept
        {"ip = 300.1.2.3", 0x2C010203, 1},
        {"ip =  \t7. 8.+9.-1", 0x070809FF, 1},
        {"ip = 99999999999999999999.1.2.3", 0xFF010203, 1},  // wraps, never overflows
        {"ip = abc", 0, 0},
        {"ip = .1.2.3", 0x00010203, 1},
        {"ip = ", 0, 0},
        // Digits and dots that leave the plain form part way: the general rule decides.
        {"ip = 256.257.258.259;", 0x00010203, 1},
        {"ip = 1.2.3.4.5;", 0x01020304, 1},
        {"ip = 1.2..3.4;", 0x01020003, 1},
        {"ip = 1.2.3.x;", 0x01020300, 1},
        {"ip = 1.2.3;gw = 4.5.6.7;", 0x01020305, 1},
    };
    for (const Case& c : cases) {
        const ScanResponse r = Parse(c.text);
        EXPECT_EQ(r.ip, c.ip) << c.text;
        EXPECT_EQ(r.ip_valid, c.valid) << c.text;
    }

    const ScanResponse r = Parse("ip = 10;sn = 255.255.255.0;");
    // sn is read from its own key although the search for the numbers of ip has already run across
    // it.
    EXPECT_EQ(r.sn, 0xFFFFFF00u);
    EXPECT_EQ(r.sn_valid, 1);
    EXPECT_EQ(r.gw, 0xFFFFFFFFu);
    EXPECT_EQ(r.gw_valid, 0);
}

TEST(ParseScanAnswer, EachAddressKeyFillsItsOwnField) {
    // The keys stand in an unusual order and carry different addresses, so a value stored in a
    // neighbouring field would be seen.
    const ScanResponse r = Parse("dns2 = 4.4.4.4;gw = 3.3.3.3;dns1 = 5.5.5.5;sn = 2.2.2.2;");
    EXPECT_EQ(r.sn, 0x02020202u);
    EXPECT_EQ(r.gw, 0x03030303u);
    EXPECT_EQ(r.dns1, 0x05050505u);
    EXPECT_EQ(r.dns2, 0x04040404u);
    EXPECT_EQ(r.ip_valid, 0);  // "ip = " is not inside any of them
}

TEST(ParseScanAnswer, Versions) {
    struct Case {
        const char* text;
        std::uint8_t major, minor;
        std::uint16_t build;
        std::uint8_t valid;
    };
    const Case module_cases[] = {
        {"module version = 2.05.3", 2, 5, 3, 1},
        {"module version = 2.05", 2, 5, 0xFFFF, 0},
        {"module version = 2", 2, 0xFF, 0xFFFF, 0},
        {"module version = 258.1.70000", 2, 1, 4464, 1},  // 8, 8 and 16 bits
        {"module version = 2.05;ip = 1.2.3.4", 2, 5, 2, 1},
    };
    for (const Case& c : module_cases) {
        const ScanResponse r = Parse(c.text);
        EXPECT_EQ(r.version_major, c.major) << c.text;
        EXPECT_EQ(r.version_minor, c.minor) << c.text;
        EXPECT_EQ(r.version_build, c.build) << c.text;
        EXPECT_EQ(r.version_valid, c.valid) << c.text;
    }
    // A protocol version has two numbers, so build is not used here. A minor of 0xFF occurs both
    // for "3", where it was not read, and for "257.-1", where it was; the flag alone tells them
    // apart.
    const Case protocol_cases[] = {
        {"protocol version = 1.2", 1, 2, 0, 1},
        {"Protocol Version = 3", 3, 0xFF, 0, 0},
        {"protocol version = 257.-1", 1, 0xFF, 0, 1},
    };
    for (const Case& c : protocol_cases) {
        const ScanResponse r = Parse(c.text);
        EXPECT_EQ(r.protocol_major, c.major) << c.text;
        EXPECT_EQ(r.protocol_minor, c.minor) << c.text;
        EXPECT_EQ(r.protocol_valid, c.valid) << c.text;
    }
}

// The value is compared by its first letters, so "online" is on and "offline" is off. A second
// blank after "=" belongs to the value and spoils it.
TEST(ParseScanAnswer, OnOffValues) {
    struct Case {
        const char* text;
        std::uint8_t value, valid;
    };
    const Case cases[] = {
        {"dhcp = ON", 1, 1},   {"dhcp = oN;", 1, 1},       {"dhcp = off;", 0, 1},
        {"dhcp = OFF", 0, 1},  {"dhcp = offline;", 0, 1},  {"dhcp = online;", 1, 1},
        {"dhcp = yes;", 0, 0}, {"dhcp = o;", 0, 0},        {"dhcp = ", 0, 0},
        {"dhcp =  on;", 0, 0}, {"ip = 1.2.3.4;", 0xFF, 0},
    };
    for (const Case& c : cases) {
        const ScanResponse r = Parse(c.text);
        // A key with an unknown value leaves 0 with flag 0, the same value as "off". A missing key
        // leaves 0xFF with flag 0.
        EXPECT_EQ(r.dhcp, c.value) << c.text;
        EXPECT_EQ(r.dhcp_valid, c.valid) << c.text;
    }
    const ScanResponse r = Parse("pswd = Off;dhcp = on;");
    EXPECT_EQ(r.pswd, 0);
    EXPECT_EQ(r.pswd_valid, 1);
    EXPECT_EQ(r.dhcp, 1);
}

TEST(ParseScanAnswer, TextValuesStopAtSemicolonAndAreCutTo127) {
    const std::string long_name(200, 'n');
    // 127 characters and the zero byte fill the 128 bytes of the field. The text also ends without
    // a ";", so here the length limit ends the value.
    const ScanResponse cut = Parse("hn = " + long_name);
    EXPECT_EQ(cut.hn_valid, 1);
    EXPECT_EQ(std::string(cut.hn), long_name.substr(0, 127));

    // One value that just fits and one that is a character too long. The cut value must not
    // disturb the one stored before it.
    const ScanResponse exact =
        Parse("seed = " + std::string(127, 's') + ";fb type = " + std::string(128, 't') + ";");
    EXPECT_EQ(std::string(exact.seed), std::string(127, 's'));
    EXPECT_EQ(std::string(exact.fb_type), std::string(127, 't'));
    EXPECT_EQ(exact.hn_valid, 0);
    // A text field not read has no zero byte anywhere, so hn must not be used as a string unless
    // hn_valid is 1.
    EXPECT_EQ(static_cast<std::uint8_t>(exact.hn[0]), 0xFF);

    const ScanResponse empty = Parse("hn = ;");
    EXPECT_EQ(empty.hn_valid, 1);
    EXPECT_STREQ(empty.hn, "");
}

TEST(ParseScanAnswer, TextValueLeavesTheRestOfItsFieldPreset) {
    const ScanResponse r = Parse("hn = abc;seed = " + std::string(130, 's'));
    // Four bytes are compared so that the closing zero byte is checked too.
    EXPECT_EQ(std::memcmp(r.hn, "abc", 4), 0);
    // Nothing may be written behind the zero byte: the parser reports 4 bytes for this value, and
    // whoever copies just those must not lose anything.
    for (std::size_t i = 4; i < sizeof r.hn; ++i) {
        EXPECT_EQ(static_cast<std::uint8_t>(r.hn[i]), 0xFF) << "hn byte " << i;
    }
    // Index 127 is the last byte of the field; a cut value is still closed there.
    EXPECT_EQ(r.seed[127], '\0');
    EXPECT_EQ(std::string(r.seed), std::string(127, 's'));
}

// A MAC is stored whole or not at all: five numbers leave the six bytes at 0xFF, where
// ReadMacLenient would keep the five. Each number again keeps its lowest 8 bits, so "5e0" gives
// 0xE0 and "4d5" gives 0xD5. Characters behind the sixth number do not matter.
TEST(ParseScanAnswer, MacNeedsAllSixNumbers) {
    struct Case {
        const char* text;
        const char* mac;
        std::uint8_t valid;
    };
    const Case cases[] = {
        {"mac = 02-1a-2b-3c-4d-5e;", "02-1A-2B-3C-4D-5E", 1},
        {"MAC =  2-a-b-c-d-e", "02-0A-0B-0C-0D-0E", 1},
        {"mac = 02-1a-2b-3c-4d;", "FF-FF-FF-FF-FF-FF", 0},
        {"mac = ;", "FF-FF-FF-FF-FF-FF", 0},
        // Two digits a number, as modules write it, and forms next to it.
        {"mac = 02-1a-2b-3c-4d-5e0;", "02-1A-2B-3C-4D-E0", 1},
        {"mac = 02-1a-2b-3c-4d-5ex", "02-1A-2B-3C-4D-5E", 1},
        {"mac = 02-1a-2b-3c-4d5-6e", "02-1A-2B-3C-D5-6E", 1},
        {"mac = 02-1a-2b-3c-4d-", "FF-FF-FF-FF-FF-FF", 0},
        {"mac = 02-1a-2b-3c-4d-xe", "FF-FF-FF-FF-FF-FF", 0},
        {"mac = 02-1a-2b-3c-4d-0x5e", "02-1A-2B-3C-4D-5E", 1},
    };
    for (const Case& c : cases) {
        const ScanResponse r = Parse(c.text);
        EXPECT_EQ(Mac(r.mac), c.mac) << c.text;
        EXPECT_EQ(r.mac_valid, c.valid) << c.text;
    }
}

// The form modules write is read in one pass; every other text by the
// general rule. Either way Parse checks the record against the reference.
TEST(ReadModuleForm, ReadsTheModulesFormAndLeavesEveryOtherTextToTheGeneralRule) {
    const std::string full = kFullAnswer;
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = full;
        // If from does not occur in the answer, find gives npos and replace throws, so a misspelt
        // piece stops the test instead of silently trying the unchanged text.
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        std::string name;
        std::string text;
        // Tells which of the two ways should read the text, not whether the text has usable items:
        // "hn = line3" without its ";" is outside the form, yet hn is still read from it.
        bool in_form;
    };
    const Case cases[] = {
        {"a module's answer", full, true},
        {"without ip", replaced("ip = 192.168.0.20;", ""), true},
        {"without seed", replaced("seed = 5f3a;", ""), true},
        {"nothing", "", true},
        {"one item", "hn = x;", true},
        {"empty text value", replaced("hn = line3;", "hn = ;"), true},
        {"127 characters", replaced("line3", std::string(127, 'h')), true},
        {"0xFF bytes in a text", replaced("line3", "\xFF\xFFx"), true},
        {"upper-case hex digits", replaced("02-1a-2b", "02-1A-2B"), true},
        {"dhcp on", replaced("dhcp = off", "dhcp = on"), true},
        {"numbers beyond a byte", replaced("192.168.0.20", "300.1.2.70000"), true},
        {"128 characters", replaced("line3", std::string(128, 'h')), false},
        {"upper-case key", replaced("hn = ", "HN = "), false},
        {"upper-case value", replaced("pswd = on", "pswd = ON"), false},
        {"keys out of order",
         replaced("sn = 255.255.255.0;gw = 192.168.0.1;", "gw = 192.168.0.1;sn = 255.255.255.0;"),
         false},
        {"a key twice", full + "hn = second;", false},
        {"a key inside a value", replaced("line3", "x;ip = 1.2.3.4"), false},
        {"a key inside a text", replaced("TYPE-A", "x ip = 9.9.9.9"), false},
        {"\"=\" in a text", replaced("line3", "a=b"), false},
        {"unknown item", replaced("hn = ", "name = x;hn = "), false},
        {"blank after \";\"", replaced(";hn = ", "; hn = "), false},
        {"no \";\" at the end", full.substr(0, full.size() - 1), false},
        {"white space at the end", full + "\r\n", false},
        {"address in three numbers", replaced("192.168.0.20", "192.168.0"), false},
        {"MAC in another form", replaced("02-1a-2b-3c-4d-5e", "2-1a-2b-3c-4d-5e"), false},
        {"version with a sign", replaced("2.05.3", "+2.05.3"), false},
        {"value ends the text", "hn = line3", false},
        {"head cut short", "protocol vers", false},
    };
    for (const Case& c : cases) {
        // Preset, the flags cleared: as ParseScanAnswer hands it over.
        ScanResponse record = fl::test::ScanResponseBuilder().Build();
        vemo::TextBytesWritten written;
        EXPECT_EQ(vemo::ReadModuleForm(c.text.c_str(), record, written), c.in_form) << c.name;
        // Runs for both kinds of text, so those outside the form are also checked against the
        // reference parser.
        const ScanResponse parsed = Parse(c.text);
        // Nothing is expected of the record after a false result, so it is compared only when the
        // text was in the form.
        if (!c.in_form) continue;
        // Calling the reader directly and going through ParseScanAnswer must give the same record,
        // byte for byte.
        EXPECT_EQ(DifferingBytes(record, parsed), "") << c.name;
        EXPECT_EQ(written.hn, BytesToZero(record.hn, record.hn_valid)) << c.name;
    }
}

}  // namespace
