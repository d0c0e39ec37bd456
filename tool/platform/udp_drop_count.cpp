/*
 * Finds one kernel counter by pairing a heading line of column names with the line of values that
 * follows it. The reader loads the whole table as text and passes it to the parser, which splits
 * both lines into words and looks up the value by position. A failure gives nothing instead of
 * zero, so a returned 0 is a real count.
 */
#include "platform/udp_drop_count.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fl {
namespace {

// The words after the "Udp:" of a line (UdpLite: lines are another table).
std::optional<std::vector<std::string_view>> UdpWords(std::string_view line) {
    constexpr std::string_view kPrefix = "Udp:";
    if (line.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
    std::vector<std::string_view> words;
    std::size_t at = kPrefix.size();
    while (at < line.size()) {
        const std::size_t begin = line.find_first_not_of(' ', at);
        if (begin == std::string_view::npos) break;
        // The last word has no space after it, so find gives npos and the minimum cuts it at the
        // end of the line.
        const std::size_t end = std::min(line.find(' ', begin), line.size());
        words.push_back(line.substr(begin, end - begin));
        at = end;
    }
    return words;
}

}  // namespace

std::optional<std::uint64_t> ParseUdpReceiveBufferErrors(std::string_view snmp) {
    // A heading line of names, then a line of values.
    std::optional<std::vector<std::string_view>> names;
    while (!snmp.empty()) {
        const std::size_t end = std::min(snmp.find('\n'), snmp.size());
        const std::string_view line = snmp.substr(0, end);
        // Without a final newline, end + 1 would pass the end of the text, which remove_prefix
        // must not do.
        snmp.remove_prefix(std::min(end + 1, snmp.size()));
        std::optional<std::vector<std::string_view>> words = UdpWords(line);
        if (!words) continue;
        if (!names) {
            names = std::move(words);
            continue;
        }
        if (words->size() != names->size()) return std::nullopt;
        for (std::size_t i = 0; i < names->size(); ++i) {
            if ((*names)[i] != "RcvbufErrors") continue;
            const std::string_view value = (*words)[i];
            std::uint64_t count = 0;
            const auto [rest, error] =
                std::from_chars(value.data(), value.data() + value.size(), count);
            // The whole word must be a number that fits 64 bits: "12x" stops at the x and gives
            // nothing.
            if (error != std::errc() || rest != value.data() + value.size()) return std::nullopt;
            return count;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> ReadUdpReceiveBufferErrors() {
    std::ifstream in("/proc/net/snmp");
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return ParseUdpReceiveBufferErrors(text.str());
}

}  // namespace fl
