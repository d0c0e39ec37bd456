// The library's scan answer parser against the reference parser (written from
// the answer rules alone): the whole record, byte for byte, for every input
// of the protocol fuzz corpus and for many texts built from the protocol's
// own pieces, so that a difference shows without a fuzzer build.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "protocol/module_form.h"
#include "protocol/protocol.h"
#include "reference_scan_parser.h"
#include "scan_response_builder.h"

namespace {

namespace fs = std::filesystem;

// The parser is a template argument, so both are called in exactly the same way. Each starts from
// a fresh preset record, so a byte that one parser writes and the other leaves alone shows as a
// difference. The text is handed over as a C string and ends at its first zero byte.
template <auto Parse>
ScanResponse ParsedBy(const std::string& text) {
    ScanResponse record = fl::test::PresetRecord();
    (void)Parse(text.c_str(), record);
    return record;
}

// The offsets at which the two parsers' records differ, as text.
std::string DifferingBytes(const std::string& text) {
    // The library's record comes first and the reference's second; an empty result means the two
    // are equal.
    return fl::test::DifferingBytes(ParsedBy<vemo::ParseScanAnswer>(text),
                                    ParsedBy<fl::test::ReferenceParseScanAnswer>(text));
}

// Keeps 0x20 to 0x7E as they are and writes the rest as hex, so a tab becomes \x09 and a failure
// message stays readable on one line.
std::string Printable(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // Without the cast, a char of 0xFF could be negative and be printed with its sign
        // extended.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            // Backslash, x, two digits and the closing zero byte make exactly 5.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        }
    }
    return out;
}

// The reference itself against the rules' own examples, so that a fault in
// it is not taken for the library's.
TEST(ReferenceParser, GivesTheRecordsOfTheRulesExamples) {
    // Longer than the 127 characters a text field keeps, so the value has to be cut.
    const std::string longName(200, 'n');
    const struct Case {
        const char* name;
        std::string text;
        std::function<void(const ScanResponse&)> check;
    } cases[] = {
        {"every key",
         "protocol version = 1.2;fb type = TYPE-A;module version = 2.05.3;"
         "mac = 02-1a-2b-3c-4d-5e;ip = 192.168.0.20;sn = 255.255.255.0;gw = 192.168.0.1;"
         "dhcp = off;pswd = on;hn = line3;dns1 = 192.168.0.1;dns2 = 0.0.0.0;seed = 5eed;",
         [](const ScanResponse& r) {
             for (const std::uint8_t flag :
                  {r.protocol_valid, r.fb_type_valid, r.version_valid, r.mac_valid, r.ip_valid,
                   r.sn_valid, r.gw_valid, r.dhcp_valid, r.pswd_valid, r.hn_valid, r.dns1_valid,
                   r.dns2_valid, r.seed_valid}) {
                 EXPECT_EQ(flag, 1);
             }
             EXPECT_EQ(r.version_minor, 5);
             EXPECT_EQ(r.dhcp, 0);
             EXPECT_EQ(r.pswd, 1);
         }},
        {"address cut short", "ip = 10.0.0",
         [](const ScanResponse& r) {
             // The value is stored although the flag says it is not valid. Each number moves the
             // earlier ones up by 8 bits: 0x0A, 0x0A00, 0x0A0000. The fourth number, which would
             // move 10 into the top byte, does not come.
             EXPECT_EQ(r.ip_valid, 0);
             EXPECT_EQ(r.ip, 0x000A0000u);
         }},
        {"dot search runs past the semicolon", "ip = 10;sn = 255.255.255.0;",
         [](const ScanResponse& r) {
             EXPECT_EQ(r.ip_valid, 1);
             EXPECT_EQ(r.ip, 0x0AFFFF00u);
             EXPECT_EQ(r.sn, 0xFFFFFF00u);
         }},
        {"first number cut to 8 bits", "ip = 300.1.2.3",
         [](const ScanResponse& r) { EXPECT_EQ(r.ip, 0x2C010203u); }},
        {"on at the end of the text", "dhcp = ON",
         [](const ScanResponse& r) {
             // The value needs no semicolon when the text ends right after it.
             EXPECT_EQ(r.dhcp, 1);
             EXPECT_EQ(r.dhcp_valid, 1);
         }},
        {"on in mixed case", "dhcp = oN;", [](const ScanResponse& r) { EXPECT_EQ(r.dhcp, 1); }},
        {"neither on nor off", "dhcp = yes;",
         [](const ScanResponse& r) {
             // An unknown word still writes 0 to the value; only the flag tells it from a real
             // "off".
             EXPECT_EQ(r.dhcp, 0);
             EXPECT_EQ(r.dhcp_valid, 0);
         }},
        {"no dhcp key", "hn = x;",
         [](const ScanResponse& r) {
             // Without the key the value keeps its preset 0xFF, unlike the unknown word above,
             // while the flag is still set to 0.
             EXPECT_EQ(r.dhcp, 0xFF);
             EXPECT_EQ(r.dhcp_valid, 0);
         }},
        {"three version numbers", "module version = 2.05.3",
         [](const ScanResponse& r) {
             EXPECT_EQ(r.version_major, 2);
             EXPECT_EQ(r.version_minor, 5);
             EXPECT_EQ(r.version_build, 3);
             EXPECT_EQ(r.version_valid, 1);
         }},
        {"two version numbers", "module version = 2.05",
         [](const ScanResponse& r) {
             EXPECT_EQ(r.version_major, 2);
             EXPECT_EQ(r.version_minor, 5);
             // The numbers that were read stay in the record, the missing one keeps its preset,
             // and the flag asks for all three.
             EXPECT_EQ(r.version_build, 0xFFFF);
             EXPECT_EQ(r.version_valid, 0);
         }},
        {"protocol major without a dot", "protocol version = 7;",
         [](const ScanResponse& r) {
             EXPECT_EQ(r.protocol_major, 7);
             EXPECT_EQ(r.protocol_minor, 0xFF);
             EXPECT_EQ(r.protocol_valid, 0);
         }},
        {"five numbers are no MAC address", "mac = 02-1a-2b-3c-4d;",
         [](const ScanResponse& r) {
             // A MAC address is stored whole or not at all: the five numbers read do not show in
             // the record, whereas a cut IP address leaves its part behind.
             EXPECT_EQ(r.mac_valid, 0);
             EXPECT_EQ(r.mac.bytes[0], 0xFF);
         }},
        {"long host name kept to 127 characters", "hn = " + longName,
         [&longName](const ScanResponse& r) {
             EXPECT_EQ(r.hn_valid, 1);
             EXPECT_EQ(std::string(r.hn), longName.substr(0, 127));
         }},
        {"empty text value", "HN = ;",
         [](const ScanResponse& r) {
             // An empty value counts as read and gives an empty string. The key in capitals also
             // shows that case does not matter.
             EXPECT_EQ(r.hn_valid, 1);
             EXPECT_STREQ(r.hn, "");
         }},
    };
    for (const Case& c : cases) {
        // The expectations sit in lambdas shared by one loop, so a failure would not tell its case
        // without this name.
        SCOPED_TRACE(c.name);
        c.check(ParsedBy<fl::test::ReferenceParseScanAnswer>(c.text));
    }
}

TEST(ScanParserAgainstReference, EveryCorpusInputGivesTheSameRecord) {
    std::size_t inputs = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(FL_PROTOCOL_CORPUS_DIR)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream file(entry.path(), std::ios::binary);
        // An unreadable file ends the test at once, so it cannot be passed over as if compared.
        ASSERT_TRUE(file) << entry.path();
        const std::string bytes{std::istreambuf_iterator<char>(file),
                                std::istreambuf_iterator<char>()};
        // As the receive side hands it over: at most a datagram's worth, as
        // text up to its first zero byte.
        if (bytes.size() > vemo::kMaxDatagramSize) continue;
        // Counted after the size check, so files too large to be compared do not help to reach the
        // minimum below.
        ++inputs;
        EXPECT_EQ(DifferingBytes(bytes.c_str()), "") << entry.path().filename();
    }
    // An empty folder would run the loop zero times and pass without this.
    EXPECT_GE(inputs, 20u) << "the corpus lost its inputs";
}

// Texts made of keys in any case, near misses of keys, values of every form
// and stray separators, in random order.
class PieceText {
  public:
    // The seed fixes the sequence, so a failure comes back when the same build runs again. Another
    // compiler may build other texts from it, because some expressions below draw several numbers
    // in an order the language leaves open.
    explicit PieceText(std::uint32_t seed) : random_(seed) {}

    std::string Next() {
        std::string text;
        const std::size_t pieces = 1 + Below(40);
        // A piece can run past the limit, as the length is checked only before one is added; the
        // cut at the end takes off the excess. The text may also be empty, since one of the values
        // is.
        for (std::size_t i = 0; i < pieces && text.size() < vemo::kMaxDatagramSize; ++i) {
            text += Piece();
        }
        return text.substr(0, vemo::kMaxDatagramSize);
    }

  private:
    // Gives 0 to n - 1. n must not be 0, as the remainder would then be undefined.
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(random_() % n); }

    std::string AnyCase(std::string word) {
        for (char& c : word) {
            // About one small letter in three becomes a capital, so most keys come out in mixed
            // case.
            if (c >= 'a' && c <= 'z' && Below(3) == 0) c = static_cast<char>(c - 'a' + 'A');
        }
        return word;
    }

    // Of ten draws, three give a key with a value, one a damaged key, two a bare value, two a
    // separator, one a single byte and one a run of a letter. No piece holds a zero byte, which
    // would end the text early for both parsers.
    std::string Piece() {
        static const char* const kWords[] = {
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
        // Besides plain values these hold numbers too large for 8 bits (258), 16 bits (70000) and
        // 64 bits (the twenty nines), as well as signs, blanks, 0x prefixes and lists that stop
        // short.
        static const char* const kValues[] = {
            "1.2",
            "2.05.3",
            "258.1.70000",
            "192.168.0.20",
            "255.255.255.0",
            "10.0.0",
            "10",
            "300.1.2.3",
            " \t7. 8.+9.-1",
            "-1",
            "99999999999999999999.1.2.3",
            "02-1a-2b-3c-4d-5e",
            "0x02-0X1A-2B-3C-4D-5E",
            "02-1A-2B",
            " 2-a-b-c-d-e",
            "on",
            "off",
            "ON",
            "oN",
            "Offline",
            "yes",
            "o",
            "",
            "line3",
            "5f3a9c0e7b21d486",
        };
        static const char* const kSeparators[] = {";", ".", "-", " ", "\t", "=", " = ", "= ", " ="};
        switch (Below(10)) {
            case 0:
            case 1:
            case 2:
                // One in four goes without its semicolon, so that whatever piece follows runs into
                // the value.
                return AnyCase(kWords[Below(std::size(kWords))]) + " = " +
                       kValues[Below(std::size(kValues))] + (Below(4) == 0 ? "" : ";");
            case 3: {  // a key with one character changed, dropped or doubled
                std::string word = AnyCase(kWords[Below(std::size(kWords))]) + " = ";
                // The position is drawn over the " = " as well, so the damage can also hit a blank
                // or the equals sign.
                const std::size_t at = Below(word.size());
                switch (Below(3)) {
                    case 0:
                        // From 1 to 255; now and then it is the character already there, and the
                        // key stays whole.
                        word[at] = static_cast<char>(1 + Below(255));
                        break;
                    case 1:
                        word.erase(at, 1);
                        break;
                    default:
                        word.insert(at, 1, word[at]);
                        break;
                }
                return word;
            }
            case 4:
            case 5:
                return kValues[Below(std::size(kValues))];
            case 6:
            case 7:
                return kSeparators[Below(std::size(kSeparators))];
            case 8:
                return std::string(1, static_cast<char>(1 + Below(255)));
            default:
                // Between 1 and 140 letters, so some runs are longer than the 127 characters a
                // text field keeps.
                return std::string(1 + Below(140), static_cast<char>('a' + Below(26)));
        }
    }

    // Shared by all draws: one draw more or less anywhere changes every text after it.
    std::mt19937 random_;
};

TEST(ScanParserAgainstReference, TextsOfProtocolPiecesGiveTheSameRecord) {
    constexpr std::size_t kTexts = 30'000;
    PieceText texts(20'240'613);
    std::size_t differing = 0;
    // One counter per valid flag, in the order of the flags array below; the index is what a
    // failure prints as the field.
    std::size_t with_every_flag[13] = {};
    for (std::size_t i = 0; i < kTexts; ++i) {
        const std::string text = texts.Next();
        const std::string bytes = DifferingBytes(text);
        // Every differing text is counted, but only the first ten are printed, so a broad fault
        // does not flood the output.
        if (!bytes.empty() && ++differing <= 10) {
            ADD_FAILURE() << "bytes " << bytes << " differ for: " << Printable(text);
        }
        const ScanResponse r = ParsedBy<vemo::ParseScanAnswer>(text);
        const std::uint8_t flags[] = {
            r.protocol_valid, r.fb_type_valid, r.version_valid, r.mac_valid,  r.ip_valid,
            r.sn_valid,       r.gw_valid,      r.dhcp_valid,    r.pswd_valid, r.hn_valid,
            r.dns1_valid,     r.dns2_valid,    r.seed_valid};
        // Adding the flag counts the texts in which the field was read, as a flag is 0 or 1.
        for (std::size_t f = 0; f < std::size(flags); ++f) with_every_flag[f] += flags[f];
    }
    EXPECT_EQ(differing, 0u);
    // The texts must reach every field, or the comparison proves little.
    for (std::size_t f = 0; f < std::size(with_every_flag); ++f) {
        // With 30,000 texts each field must have been read in more than 600.
        EXPECT_GT(with_every_flag[f], kTexts / 50) << "field " << f << " seldom read";
    }
}

// Answers as modules write them, most changed in a place or two: the
// one-pass reading of the modules' form must give the general rule's record
// for those it takes and leave the others to it.
class ModuleFormText {
  public:
    explicit ModuleFormText(std::uint32_t seed) : random_(seed) {}

    std::string Next() {
        std::vector<std::string> items;
        // The position in this list is the key number that Value switches on, so the two must be
        // changed together.
        static const char* const kHeads[] = {"protocol version = ",
                                             "fb type = ",
                                             "module version = ",
                                             "mac = ",
                                             "ip = ",
                                             "sn = ",
                                             "gw = ",
                                             "dhcp = ",
                                             "pswd = ",
                                             "hn = ",
                                             "dns1 = ",
                                             "dns2 = ",
                                             "seed = "};
        for (std::size_t key = 0; key < std::size(kHeads); ++key) {
            // Each key is left out once in ten, so about a quarter of the texts start with all 13.
            if (Below(10) == 0) continue;
            items.push_back(kHeads[key] + Value(key) + ";");
        }
        // Items are changed while they are still separate strings, single characters only after
        // joining. Each stage leaves two texts in three alone, so about four in nine pass both
        // untouched. The check for empty matters because every key may have been left out, and
        // Below(0) is not allowed.
        for (std::size_t change = Changes(); change > 0 && !items.empty(); --change) {
            ChangeItems(items);
        }
        std::string text;
        for (const std::string& item : items) text += item;
        // Checked again before each change, since erasing the only character leaves nothing to
        // draw a position from.
        for (std::size_t change = Changes(); change > 0 && !text.empty(); --change) {
            ChangeCharacter(text);
        }
        return text.substr(0, vemo::kMaxDatagramSize);
    }

  private:
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(random_() % n); }

    // None for most texts, else one or two.
    std::size_t Changes() { return Below(3) == 0 ? 1 + Below(2) : 0; }

    // The bound itself is not reached: Number(256) gives "0" to "255".
    std::string Number(std::uint32_t below) { return std::to_string(Below(below)); }

    std::string Numbers(std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) text += '.';
            // One number in eight is drawn from below 100,000, so it is mostly too large for 8
            // bits and at times for 16.
            text += Number(Below(8) == 0 ? 100'000 : 256);
        }
        return text;
    }

    std::string Text() {
        static const char kCharacters[] = "abcXYZ09-_ .\xFF\t";
        // One text in eight has 120 to 131 characters, on both sides of the 127 that are kept; the
        // others have 0 to 15.
        std::string text(Below(8) == 0 ? 120 + Below(12) : Below(16), 'a');
        // The last element of the array is the literal's zero byte, which the - 1 keeps out. There
        // is no semicolon among the characters, as it would end the value early.
        for (char& c : text) c = kCharacters[Below(sizeof kCharacters - 1)];
        return text;
    }

    // Keys 1, 9 and 12 (fb type, hn and seed) take the default and get free text.
    std::string Value(std::size_t key) {
        switch (key) {
            case 0:
                return Numbers(2);
            case 2:
                return Numbers(3);
            case 3: {
                static const char kHex[] = "0123456789abcdefABCDEF";
                std::string mac;
                for (int i = 0; i < 6; ++i) {
                    if (i > 0) mac += '-';
                    // Always two digits, each in either case.
                    mac += kHex[Below(sizeof kHex - 1)];
                    mac += kHex[Below(sizeof kHex - 1)];
                }
                return mac;
            }
            case 4:
            case 5:
            case 6:
            case 10:
            case 11:
                return Numbers(4);
            case 7:
            case 8:
                return Below(2) == 0 ? "on" : "off";
            default:
                return Text();
        }
    }

    // The list must not be empty. The items stay whole strings, so a change here moves or repeats
    // a key together with its value.
    void ChangeItems(std::vector<std::string>& items) {
        const std::size_t at = Below(items.size());
        switch (Below(4)) {
            case 0:  // doubled
                items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), items[at]);
                break;
            case 1:  // swapped with the next
                // The last item has no next one, and the change then does nothing.
                if (at + 1 < items.size()) std::swap(items[at], items[at + 1]);
                break;
            case 2:  // left without its ";"
                // If both changes hit the same item, the second takes a character of the value.
                // The item cannot become empty, as its key stays in front.
                items[at].pop_back();
                break;
            default:  // moved to the end
                // The copy is made before the original is erased; afterwards the index would name
                // another item or none. For the last item the text stays the same.
                items.push_back(items[at]);
                items.erase(items.begin() + static_cast<std::ptrdiff_t>(at));
                break;
        }
    }

    void ChangeCharacter(std::string& text) {
        // The tab also ends the \xFF escape: a hex digit right after it would be read as part of
        // the same character.
        static const char kCharacters[] = "=; .-0x9aAF\xFF\t";
        const char c = kCharacters[Below(sizeof kCharacters - 1)];
        // Always an existing position, so an inserted character goes before one and never after
        // the last. The text must therefore not be empty.
        const std::size_t at = Below(text.size());
        switch (Below(4)) {
            case 0:
                text.insert(at, 1, c);
                break;
            case 1:
                text.erase(at, 1);
                break;
            case 2:
                text[at] = c;
                break;
            default:  // a letter in the other case
                // Only small letters change, as 'a' (97) to 'A' (65); on any other character the
                // text stays as it is.
                if (text[at] >= 'a' && text[at] <= 'z') text[at] = static_cast<char>(text[at] - 32);
                break;
        }
    }

    std::mt19937 random_;
};

TEST(ScanParserAgainstReference, AnswersInTheModulesFormAndNearMissesGiveTheSameRecord) {
    constexpr std::size_t kTexts = 30'000;
    ModuleFormText texts(20'261'222);
    std::size_t differing = 0;
    // Counts the texts that the one-pass reading accepts, to show that the other reading was used
    // as well.
    std::size_t in_form = 0;
    for (std::size_t i = 0; i < kTexts; ++i) {
        const std::string text = texts.Next();
        const std::string bytes = DifferingBytes(text);
        if (!bytes.empty() && ++differing <= 10) {
            ADD_FAILURE() << "bytes " << bytes << " differ for: " << Printable(text);
        }
        // A record of its own, because only the answer of ReadModuleForm counts here; the
        // comparison above has already parsed the text with both parsers.
        ScanResponse record = fl::test::PresetRecord();
        vemo::TextBytesWritten written;
        if (vemo::ReadModuleForm(text.c_str(), record, written)) ++in_form;
    }
    EXPECT_EQ(differing, 0u);
    // Both readings must have been taken often, or the comparison proves little.
    EXPECT_GT(in_form, kTexts / 5);
    // Together the bounds ask for more than 6,000 and fewer than 24,000 of the 30,000 texts in the
    // modules' form. A change to the odds in ModuleFormText moves this share.
    EXPECT_LT(in_form, kTexts * 4 / 5);
}

}  // namespace
