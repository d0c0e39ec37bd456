/*
 * Starts the simulator with JSON output switched on and turns the lines it prints into something a
 * test can query. The constructor blocks until the "ready" event, so a constructed SimProcess has
 * already reported itself ready. Events, WaitForEvent and State all select lines through IsEvent,
 * which reads single fields with JsonValue, a small scanner for flat objects without spaces around
 * keys.
 */
#include "sim_process.h"

#include <cstdio>
#include <stdexcept>

namespace fl::test {
namespace {

std::vector<std::string> WithStateJson(const std::vector<std::string>& args) {
    std::vector<std::string> argv{SimulatorPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back("--state-json");
    return argv;
}

bool IsEvent(const std::string& line, std::string_view event, std::string_view mac) {
    // A line without the key gives nullopt, which differs from every event name, so output that
    // isn't JSON is simply passed over.
    if (JsonValue(line, "event") != event) return false;
    return mac.empty() || JsonValue(line, "mac") == mac;
}

}  // namespace

std::string SimulatorPath() { return FL_VEMO_SIM_PATH; }

std::set<std::string> SimulatedMacs(unsigned first, unsigned count) {
    std::set<std::string> macs;
    // The range is half open: first 101 and count 2 give numbers 101 and 102.
    for (unsigned n = first; n < first + count; ++n) {
        char text[18];
        // The number fills the last two bytes, high byte first: 101 is 0x0065 and ends in "00-65",
        // 300 is 0x012C and ends in "01-2C". Only 16 bits are used, so numbers 65536 apart give
        // the same MAC.
        std::snprintf(text, sizeof text, "02-1A-2B-3C-%02X-%02X", n >> 8 & 0xFF, n & 0xFF);
        macs.insert(text);
    }
    return macs;
}

std::optional<std::string> JsonValue(std::string_view line, std::string_view key) {
    // Appended: g++ 12 at -O3 misreads `"\"" + std::string(key)` as an
    // overlapping copy (-Wrestrict).
    std::string quoted_key = "\"";
    quoted_key.append(key).append("\":");
    std::size_t at = 0;
    // A key stands right after "{" or ","; a value can't hold an unescaped
    // quote, so the first match outside a string is found by skipping strings.
    bool in_string = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (in_string) {
            // The character after a backslash is skipped, so an escaped quote doesn't end the
            // string.
            if (line[i] == '\\') {
                ++i;
            } else if (line[i] == '"') {
                in_string = false;
            }
            continue;
        }
        if (line[i] == '"') {
            if ((i > 0 && (line[i - 1] == '{' || line[i - 1] == ',')) &&
                line.substr(i, quoted_key.size()) == quoted_key) {
                // In {"a":5,"b":6} the key a matches at index 1 and its quoted form with the colon
                // is 4 long, so the value starts at index 5. A match can therefore never leave at
                // at 0, which is why 0 can mean "not found" below.
                at = i + quoted_key.size();
                break;
            }
            in_string = true;
        }
    }
    if (at == 0) return std::nullopt;
    if (at < line.size() && line[at] == '"') {
        std::string value;
        for (std::size_t i = at + 1; i < line.size(); ++i) {
            if (line[i] == '"') return value;
            // Drops the backslash and keeps the next character as it is. That undoes \" and \\,
            // but \n would become a plain n.
            if (line[i] == '\\' && i + 1 < line.size()) ++i;
            value += line[i];
        }
        // The closing quote is missing, so the line was cut short and has no usable value.
        return std::nullopt;
    }
    // Numbers, true, false and null end at the next comma or brace. An array or nested object
    // would be cut at its first comma, so this holds for flat lines only.
    const std::size_t end = line.find_first_of(",}", at);
    return std::string(line.substr(at, end == std::string_view::npos ? end : end - at));
}

SimProcess::SimProcess(const std::vector<std::string>& args, const SpawnOptions& options,
                       std::chrono::milliseconds limit)
    : process_(WithStateJson(args), options) {
    const auto ready = process_.WaitForLine(
        [](const std::string& line) { return IsEvent(line, "ready", {}); }, limit);
    if (!ready) {
        process_.Stop();
        throw std::runtime_error("vemo-sim did not get ready: " + process_.ErrorText());
    }
}

std::vector<std::string> SimProcess::Events(std::string_view event, std::string_view mac,
                                            std::size_t from) const {
    std::vector<std::string> found;
    // A copy of the lines so far; what the simulator prints during the loop is not looked at.
    const std::vector<std::string> lines = process_.Lines();
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (IsEvent(lines[i], event, mac)) found.push_back(lines[i]);
    }
    return found;
}

std::optional<std::string> SimProcess::WaitForEvent(std::string_view event, std::string_view mac,
                                                    std::chrono::milliseconds limit,
                                                    std::size_t from) {
    const auto index = process_.WaitForLine(
        [&](const std::string& line) { return IsEvent(line, event, mac); }, limit, from);
    if (!index) return std::nullopt;
    return process_.Lines()[*index];
}

std::optional<std::string> SimProcess::State(std::string_view mac) const {
    const auto states = Events("state", mac);
    if (states.empty()) return std::nullopt;
    // Events keeps the order of output, so the last match is the newest state. With an empty mac
    // it is the newest state of any module.
    return states.back();
}

}  // namespace fl::test
