#include "kernel_counters.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace bench {
namespace {

std::vector<std::string> Words(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

}  // namespace

UdpCounters ReadUdpCounters() {
    std::ifstream file("/proc/thread-self/net/snmp");
    std::vector<std::string> names;
    UdpCounters counters;
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("Udp: ", 0) != 0) continue;
        const std::vector<std::string> words = Words(line);
        // The first Udp line names the columns, the second holds the values.
        if (names.empty()) {
            names = words;
            continue;
        }
        for (std::size_t i = 1; i < words.size() && i < names.size(); ++i) {
            const std::uint64_t value = std::stoull(words[i]);
            if (names[i] == "InDatagrams") counters.in_datagrams = value;
            if (names[i] == "InErrors") counters.in_errors = value;
            if (names[i] == "RcvbufErrors") counters.receive_buffer_errors = value;
        }
        break;
    }
    return counters;
}

UdpCounters operator-(const UdpCounters& after, const UdpCounters& before) {
    return {after.in_datagrams - before.in_datagrams, after.in_errors - before.in_errors,
            after.receive_buffer_errors - before.receive_buffer_errors};
}

}  // namespace bench
