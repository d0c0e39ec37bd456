// The plain logic of vemo: splitting its command line, reading its argument
// values, and writing modules as a table, JSON and CSV.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/arguments.h"
#include "cli/module_listing.h"
#include "cli/terminal_safe.h"
#include "core/module_cells.h"
#include "core/module_export.h"
#include "core/receive_buffer_check.h"
#include "platform/udp_drop_count.h"
#include "scan_response_builder.h"

namespace {

using fl::cli::ArgumentError;
using fl::cli::SplitArguments;

// Fixes the option table the splitting tests share: "timeout" is declared with true and takes a
// value, "json" with false and is a plain flag. The tests below rely on both kinds being there.
std::variant<SplitArguments, ArgumentError> SplitScan(const std::vector<std::string>& args) {
    return fl::cli::Split(args, {{"timeout", true}, {"json", false}});
}

TEST(CliArguments, SplitsOptionsFlagsAndPlainArguments) {
    // One line covers both spellings of a value and the end of options. "--timeout" takes the next
    // argument, "5", while "--timeout=7" carries its own. The bare "--" is dropped, and "--x"
    // after it counts as a plain argument although it starts like an option.
    const auto split = SplitScan({"02-1A", "--timeout", "5", "--json", "--timeout=7", "--", "--x"});
    ASSERT_TRUE(std::holds_alternative<SplitArguments>(split));
    // The assertion above has to come first, as std::get throws when the variant holds the error
    // instead.
    const auto& s = std::get<SplitArguments>(split);
    using Option = std::pair<std::string, std::string>;
    // Options keep their order and their repeats: both timeouts are listed, so a later one does
    // not replace the earlier one. A flag is stored with an empty value.
    EXPECT_EQ(s.options, (std::vector<Option>{{"timeout", "5"}, {"json", ""}, {"timeout", "7"}}));
    EXPECT_EQ(s.positional, (std::vector<std::string>{"02-1A", "--x"}));
}

// Messages are compared whole, so a change of wording has to be made here too. A single dash, as
// in "-t", is treated as an unknown option and not as a plain argument.
TEST(CliArguments, EveryErrorNamesTheArgument) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--fast"}, "unknown option '--fast'"},
        {{"-t"}, "unknown option '-t'"},
        {{"--timeout"}, "option '--timeout' needs a value"},
        {{"--json=yes"}, "option '--json' takes no value"},
    };
    for (const auto& c : cases) {
        const auto split = SplitScan(c.args);
        ASSERT_TRUE(std::holds_alternative<ArgumentError>(split)) << c.message;
        EXPECT_EQ(std::get<ArgumentError>(split).message, c.message);
    }
}

TEST(CliArguments, ValuesAreReadStrictly) {
    // The first number lands in the highest byte: 192 is C0, 168 is A8, 0 is 00 and 20 is 14,
    // which gives 0xC0A80014.
    EXPECT_EQ(fl::ParseAddressArgument("192.168.0.20"), 0xC0A80014u);
    // The address with every bit set is a valid result, so it can't double as a mark for failure.
    EXPECT_EQ(fl::ParseAddressArgument("255.255.255.255"), 0xFFFFFFFFu);
    // In order: a part missing, a part above 255, a part too many, a leading zero, a leading space
    // and no text. Nothing is trimmed or guessed, unlike the cells of a plan file, where spaces
    // around a value are dropped.
    for (const char* bad :
         {"192.168.0", "192.168.0.256", "1.2.3.4.5", "01.2.3.4", " 1.2.3.4", ""}) {
        EXPECT_FALSE(fl::ParseAddressArgument(bad)) << bad;
    }
    // Colons and dashes may be mixed and the digits may be in either case. FormatMac then writes
    // the one normal form, upper case with dashes.
    const auto mac = fl::ParseMacArgumentStrict("02:1a:2B-3c:4D:5e");
    ASSERT_TRUE(mac);
    EXPECT_EQ(fl::FormatMac(*mac), "02-1A-2B-3C-4D-5E");
    // In order: five pairs, seven pairs, a first pair of one digit, a G that is no hex digit, a
    // trailing space, and no separators at all.
    for (const char* bad : {"02-1A-2B-3C-4D", "02-1A-2B-3C-4D-5E-6F", "2-1A-2B-3C-4D-5E",
                            "02-1A-2B-3C-4D-5G", "02-1A-2B-3C-4D-5E ", "021A2B3C4D5E"}) {
        EXPECT_FALSE(fl::ParseMacArgumentStrict(bad)) << bad;
    }
    EXPECT_EQ(fl::cli::ParseCountArgument("1000", 600000), 1000u);
    // The range starts at 1, so "0" is refused, and 600001 is just one past the limit given.
    // Digits followed by a unit, as in "12ms", are refused as a whole instead of being read as 12.
    for (const char* bad : {"0", "-5", "600001", "12ms", ""}) {
        EXPECT_FALSE(fl::cli::ParseCountArgument(bad, 600000)) << bad;
    }
    EXPECT_EQ(fl::cli::ParseOnOffArgument("on"), true);
    EXPECT_EQ(fl::cli::ParseOnOffArgument("off"), false);
    // Upper case is refused here, while the dhcp cell of a plan file does accept "OFF".
    EXPECT_FALSE(fl::cli::ParseOnOffArgument("ON"));
}

// A module as the library hands it over: unread fields 0xFF, flags 0.
fl::ListedModule Module(const char* type, const char* hostname) {
    fl::test::ScanResponseBuilder answer;
    // Every module made here has the same MAC and IP address, which is why all the expected rows
    // below agree in those two and differ only in type and host name.
    answer.Mac(MacAddress{{0x02, 0x1A, 0x2B, 0x3C, 0x00, 0x01}}).Ip(fl::test::Ipv4(10, 1, 0, 20));
    // Null leaves the field unreported, which the listings write differently from a reported text.
    if (type != nullptr) answer.FbType(type);
    if (hostname != nullptr) answer.Hn(hostname);
    const ScanResponse record = answer.Build();
    // The cell texts are derived from the very record returned beside them, so the two can't
    // disagree.
    return {record, fl::ModuleCellTexts(record)};
}

TEST(CliListing, UnreportedFieldsAreNullOrEmptyAndTextsAreEscaped) {
    // The type holds a quote, a backslash, a control byte and a byte above 0x7F, one for each way
    // of escaping in the expected JSON. The host name is left unreported and has to come out as
    // null.
    const std::vector<fl::ListedModule> modules = {Module("A\"B\\C\x01\xE9", nullptr)};
    EXPECT_EQ(fl::FormatModuleJson(modules),
              "[\n  {\"mac\": \"02-1A-2B-3C-00-01\", \"ip\": \"10.1.0.20\", \"sn\": null, \"gw\": "
              "null, \"dhcp\": null, \"version\": null, \"type\": \"A\\\"B\\\\C\\u0001\\u00e9\", "
              "\"hostname\": null, \"dns1\": null, \"dns2\": null, \"password_set\": null, "
              "\"protocol\": null, \"seed\": null}\n]\n");
    // With no modules the brackets stay together on one line, without the line break that follows
    // "[" in a filled list.
    EXPECT_EQ(fl::FormatModuleJson({}), "[]\n");
}

TEST(CliListing, CsvQuotesOnlyWhatNeedsIt) {
    // A comma, a quote and a line break each force quotes around the cell, and quotes inside are
    // doubled: say "hi" becomes "say ""hi""". Raw is needed for the line break to reach the cell,
    // as the shown form turns it into "?".
    const std::vector<fl::ListedModule> modules = {Module("T,1", "plain"),
                                                   Module("say \"hi\"", "two\nlines")};
    const std::string csv = fl::FormatModuleCsv(modules, fl::ModuleTexts::Raw);
    EXPECT_EQ(csv,
              "mac,ip,sn,gw,dhcp,version,type,hostname,dns1,dns2,password_set,protocol,seed\n"
              "02-1A-2B-3C-00-01,10.1.0.20,,,,,\"T,1\",plain,,,,,\n"
              "02-1A-2B-3C-00-01,10.1.0.20,,,,,\"say \"\"hi\"\"\",\"two\nlines\",,,,,\n");
}

// The type and host name cells of one module's CSV line, in both text forms.
TEST(CliListing, CsvCellsThatWouldStartAFormulaOrSteerATerminal) {
    // A leading =, +, - or @ gets an apostrophe in front and quotes around the cell, in both
    // forms. The same characters further in, as in "a=1" or "x-y@z", change nothing. Some literals
    // are cut in two after \x9b because the digits of "31m" would otherwise be read as part of the
    // hex escape.
    const struct {
        std::string text;
        std::string shown;  // the cell without --raw
        std::string raw;    // the cell with --raw
    } cases[] = {
        {"=1+2", "\"'=1+2\"", "\"'=1+2\""},
        {"+49 30", "\"'+49 30\"", "\"'+49 30\""},
        {"-2+3", "\"'-2+3\"", "\"'-2+3\""},
        {"@SUM(A1)", "\"'@SUM(A1)\"", "\"'@SUM(A1)\""},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\"", "\"'=HYPERLINK(\"\"x\"\")\""},
        // A tab or carriage return leads a formula too; shown, it is a "?" already.
        {"\t=1", "?=1", "\"'\t=1\""},
        {"\r=1", "?=1", "\"'\r=1\""},
        {"a=1", "a=1", "a=1"},
        {"x-y@z", "x-y@z", "x-y@z"},
        {"\x1b[2J", "?[2J", "\x1b[2J"},
        {"a\xc2\x9b"
         "31m",
         "a?31m",
         "a\xc2\x9b"
         "31m"},
        {"line\nbreak", "line?break", "\"line\nbreak\""},
    };
    for (const auto& c : cases) {
        const std::vector<fl::ListedModule> modules = {Module(c.text.c_str(), c.text.c_str())};
        for (const auto texts : {fl::ModuleTexts::Shown, fl::ModuleTexts::Raw}) {
            const std::string& cell = texts == fl::ModuleTexts::Raw ? c.raw : c.shown;
            const std::string csv = fl::FormatModuleCsv(modules, texts);
            // Drops the heading, which ends at the first line break. The rest is compared as a
            // whole, so a line break inside a raw cell does not cut it short.
            const std::string line = csv.substr(csv.find('\n') + 1);
            // The five commas after the address enclose four unreported cells, sn, gw, dhcp and
            // version. The five after the host name leave dns1 to seed empty.
            EXPECT_EQ(line, "02-1A-2B-3C-00-01,10.1.0.20,,,,," + cell + "," + cell + ",,,,,\n")
                << c.text;
        }
    }
    // Shown is what a plain --csv writes.
    const std::vector<fl::ListedModule> hostile = {Module("\x1b]0;x\x07", nullptr)};
    EXPECT_EQ(fl::FormatModuleCsv(hostile), fl::FormatModuleCsv(hostile, fl::ModuleTexts::Shown));
    // Gives the check above its meaning: with a text that looks alike in both forms, it would pass
    // whatever the default was.
    EXPECT_NE(fl::FormatModuleCsv(hostile), fl::FormatModuleCsv(hostile, fl::ModuleTexts::Raw));
}

TEST(CliListing, TableShowsTheToolsTextsAndNoControlCharacters) {
    // Unreported values read N/A here, not null or empty as in JSON and CSV. The type column is
    // six wide for "X?[2JY", plus two spaces, so the expected text also fixes the padding.
    const std::string table = fl::cli::FormatModuleTable({Module("X\x1b[2JY", nullptr)});
    EXPECT_EQ(table,
              "IP         SN   GW   DHCP  Version  Type    MAC\n"
              "10.1.0.20  N/A  N/A  N/A   N/A      X?[2JY  02-1A-2B-3C-00-01\n");
    EXPECT_EQ(fl::cli::TerminalSafe("a\tb\x7f"), "a?b?");
    const std::string raw =
        fl::cli::FormatModuleTable({Module("X\x1b[2JY", nullptr)}, fl::ModuleTexts::Raw);
    EXPECT_NE(raw.find("X\x1b[2JY"), std::string::npos) << raw;
}

TEST(CliListing, TerminalSafeShowsEveryControlAsAQuestionMark) {
    const struct {
        const char* name;
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain ASCII", "line-3 A_b.c", "line-3 A_b.c"},
        {"escape sequence (C0)", "\x1b[2J", "?[2J"},
        {"bell, backspace and other C0", "\x07\x08\x01\x1f", "????"},
        {"line end and tab", "a\nb\tc\r", "a?b?c?"},
        {"DEL", "a\x7f", "a?"},
        {"C1 CSI, UTF-8 encoded",
         "\xc2\x9b"
         "2J",
         "?2J"},
        {"first and last C1", "\xc2\x80|\xc2\x9f", "?|?"},
        {"OSC and ST in C1",
         "\xc2\x9d"
         "0;t\xc2\x9c",
         "?0;t?"},
        {"lone C1 byte (8-bit CSI)",
         "\x9b"
         "2J",
         "?2J"},
        {"overlong ESC", "\xc0\x9b", "??"},
        {"overlong DEL", "\xc1\xbf", "??"},
        {"three-byte overlong CSI", "\xe0\x82\x9b", "???"},
        {"cut sequence at the end", "ok\xe2\x82", "ok??"},
        {"surrogate", "\xed\xa0\x80", "???"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "????"},
        {"Latin-1 byte, not UTF-8", "M\xfcller", "M?ller"},
        {"no-break space U+00A0 stays",
         "a\xc2\xa0"
         "b",
         "a\xc2\xa0"
         "b"},
        {"accented letter stays", "Caf\xc3\xa9", "Caf\xc3\xa9"},
        {"euro sign (continuation byte 0x82) stays",
         "\xe2\x82\xac"
         "5",
         "\xe2\x82\xac"
         "5"},
        {"four-byte character stays", "\xf0\x9f\x99\x82", "\xf0\x9f\x99\x82"},
    };
    for (const auto& c : cases) EXPECT_EQ(fl::cli::TerminalSafe(c.text), c.shown) << c.name;
}

TEST(CliListing, JsonKeepsEveryByteAsAnEscapeAndWritesPlainAscii) {
    const std::string json =
        fl::FormatModuleJson({Module("\x1b[2J\xc2\x9b\x7f=1", "-h\x9b\xc3\xa9")});
    EXPECT_NE(json.find("\"type\": \"\\u001b[2J\\u00c2\\u009b\\u007f=1\""), std::string::npos)
        << json;
    EXPECT_NE(json.find("\"hostname\": \"-h\\u009b\\u00c3\\u00a9\""), std::string::npos) << json;
    for (const char c : json) {
        // Without the cast, a byte above 0x7F could be negative where char is signed, and would be
        // printed as such in the message.
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte < 0x7F)) << static_cast<int>(byte);
    }
}

TEST(CliListing, RawTextsOnlyWhenAskedAndNotOnATerminal) {
    // All four combinations are listed, and just one allows raw texts: asked for, with the output
    // not a terminal.
    EXPECT_TRUE(fl::cli::RawTextsAllowed(true, false));
    EXPECT_FALSE(fl::cli::RawTextsAllowed(true, true));
    EXPECT_FALSE(fl::cli::RawTextsAllowed(false, false));
    EXPECT_FALSE(fl::cli::RawTextsAllowed(false, true));
}

TEST(CliDropCount, ReadsUdpRcvbufErrorsAndNothingElse) {
    // RcvbufErrors is the fifth name, so the fifth value has to be picked, 4711 in the first case.
    // The second case uses 12345678901, which does not fit in 32 bits.
    const std::string heading =
        "Udp: InDatagrams NoPorts InErrors OutDatagrams RcvbufErrors SndbufErrors\n";
    const struct {
        const char* why;
        std::string snmp;
        std::optional<std::uint64_t> count;
    } cases[] = {
        {"the column of its name", heading + "Udp: 68 1 2 69 4711 5\n", 4711},
        {"after other tables, before UdpLite's",
         "Ip: Forwarding DefaultTTL\nIp: 1 64\n" + heading +
             "Udp: 1 2 3 4 12345678901 6\nUdpLite: InDatagrams RcvbufErrors\nUdpLite: 0 99\n",
         12345678901u},
        {"UdpLite's alone is not it", "UdpLite: InDatagrams RcvbufErrors\nUdpLite: 0 99\n",
         std::nullopt},
        {"no such column", "Udp: InDatagrams NoPorts\nUdp: 1 2\n", std::nullopt},
        {"heading without values", heading, std::nullopt},
        {"fewer values than names", heading + "Udp: 1 2 3\n", std::nullopt},
        {"a value that is no number", heading + "Udp: 1 2 3 4 x5 6\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        // Compares optionals, so a counter that can't be read stays distinct from a count of 0.
        EXPECT_EQ(fl::ParseUdpReceiveBufferErrors(c.snmp), c.count) << c.why;
    }
    // This machine's own file has the counter.
    EXPECT_TRUE(fl::ReadUdpReceiveBufferErrors().has_value());
}

TEST(ReceiveBufferCheck, WarnsBelowWhatALargeSegmentNeedsAndNamesTheFix) {
    // The limit itself is enough and one byte less is not. A grant of 0 is the exception: it is
    // below the limit, yet must not warn.
    const struct {
        std::int32_t granted;
        bool tooSmall;
    } cases[] = {
        {0, false},      // no endpoint: nothing to receive on
        {425984, true},  // stock Debian's cap, doubled
        {VEMO_RECEIVE_BUFFER_WANTED - 1, true},
        {VEMO_RECEIVE_BUFFER_WANTED, false},
        {2 * VEMO_RECEIVE_BUFFER_WANTED, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fl::ReceiveBufferTooSmall(c.granted), c.tooSmall) << c.granted;
    }
    // Only the parts that matter are searched for, so the words between them may change. The
    // estimate fits the size: 425984 bytes over 332 answers is about 1283 bytes each.
    const std::string warning = fl::ReceiveBufferWarning(425984).English();
    EXPECT_NE(warning.find("425984 bytes"), std::string::npos) << warning;
    EXPECT_NE(warning.find("about 332 answers"), std::string::npos) << warning;
    EXPECT_NE(warning.find("sudo sysctl -w net.core.rmem_max=4194304"), std::string::npos)
        << warning;
}

}  // namespace
