// The library's scan answer parser against the reference parser (a search per
// key over the whole text): the whole record, byte for byte, for every input
// of the protocol fuzz corpus and for many texts built from the protocol's
// own pieces, so that a difference shows without a fuzzer build.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "protocol/protocol.h"
#include "reference_scan_parser.h"
#include "scan_response_builder.h"

namespace {

namespace fs = std::filesystem;

ScanResponse ParsedBy(void (*parse)(const char*, ScanResponse&), const std::string& text) {
    ScanResponse record = fl::test::PresetRecord();
    parse(text.c_str(), record);
    return record;
}

// The offsets at which the two parsers' records differ, as text.
std::string DifferingBytes(const std::string& text) {
    return fl::test::DifferingBytes(ParsedBy(vemo::ParseScanAnswer, text),
                                    ParsedBy(fl::test::ReferenceParseScanAnswer, text));
}

std::string Printable(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        }
    }
    return out;
}

TEST(ScanParserAgainstReference, EveryCorpusInputGivesTheSameRecord) {
    std::size_t inputs = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(FL_PROTOCOL_CORPUS_DIR)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream file(entry.path(), std::ios::binary);
        ASSERT_TRUE(file) << entry.path();
        const std::string bytes{std::istreambuf_iterator<char>(file),
                                std::istreambuf_iterator<char>()};
        // As the receive side hands it over: at most a datagram's worth, as
        // text up to its first zero byte.
        if (bytes.size() > vemo::kMaxDatagramSize) continue;
        ++inputs;
        EXPECT_EQ(DifferingBytes(bytes.c_str()), "") << entry.path().filename();
    }
    EXPECT_GE(inputs, 20u) << "the corpus lost its inputs";
}

// Texts made of keys in any case, near misses of keys, values of every form
// and stray separators, in random order.
class PieceText {
  public:
    explicit PieceText(std::uint32_t seed) : random_(seed) {}

    std::string Next() {
        std::string text;
        const std::size_t pieces = 1 + Below(40);
        for (std::size_t i = 0; i < pieces && text.size() < vemo::kMaxDatagramSize; ++i) {
            text += Piece();
        }
        return text.substr(0, vemo::kMaxDatagramSize);
    }

  private:
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(random_() % n); }

    std::string AnyCase(std::string word) {
        for (char& c : word) {
            if (c >= 'a' && c <= 'z' && Below(3) == 0) c = static_cast<char>(c - 'a' + 'A');
        }
        return word;
    }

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
                return AnyCase(kWords[Below(std::size(kWords))]) + " = " +
                       kValues[Below(std::size(kValues))] + (Below(4) == 0 ? "" : ";");
            case 3: {  // a key with one character changed, dropped or doubled
                std::string word = AnyCase(kWords[Below(std::size(kWords))]) + " = ";
                const std::size_t at = Below(word.size());
                switch (Below(3)) {
                    case 0:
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
                return std::string(1 + Below(140), static_cast<char>('a' + Below(26)));
        }
    }

    std::mt19937 random_;
};

TEST(ScanParserAgainstReference, TextsOfProtocolPiecesGiveTheSameRecord) {
    constexpr std::size_t kTexts = 30'000;
    PieceText texts(20'240'613);
    std::size_t differing = 0;
    std::size_t with_every_flag[13] = {};
    for (std::size_t i = 0; i < kTexts; ++i) {
        const std::string text = texts.Next();
        const std::string bytes = DifferingBytes(text);
        if (!bytes.empty() && ++differing <= 10) {
            ADD_FAILURE() << "bytes " << bytes << " differ for: " << Printable(text);
        }
        const ScanResponse r = ParsedBy(vemo::ParseScanAnswer, text);
        const std::uint8_t flags[] = {
            r.protocol_valid, r.fb_type_valid, r.version_valid, r.mac_valid,  r.ip_valid,
            r.sn_valid,       r.gw_valid,      r.dhcp_valid,    r.pswd_valid, r.hn_valid,
            r.dns1_valid,     r.dns2_valid,    r.seed_valid};
        for (std::size_t f = 0; f < std::size(flags); ++f) with_every_flag[f] += flags[f];
    }
    EXPECT_EQ(differing, 0u);
    // The texts must reach every field, or the comparison proves little.
    for (std::size_t f = 0; f < std::size(with_every_flag); ++f) {
        EXPECT_GT(with_every_flag[f], kTexts / 50) << "field " << f << " seldom read";
    }
}

}  // namespace
