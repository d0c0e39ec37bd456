/*
 * Finds the UDP receive-buffer drop counter in the kernel's snmp table by pairing a line of column
 * names with the line of values after it, and gives 0 where the column is absent.
 */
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

std::uint64_t ReadReceiveBufferErrors() {
    std::ifstream file("/proc/thread-self/net/snmp");
    std::vector<std::string> names;
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("Udp: ", 0) != 0) continue;
        // The first Udp line names the columns, the second holds the values.
        if (names.empty()) {
            names = Words(line);
            continue;
        }
        const std::vector<std::string> values = Words(line);
        // Index 0 is the "Udp:" label on both lines; stopping at the shorter line keeps both
        // lookups in range.
        for (std::size_t i = 1; i < values.size() && i < names.size(); ++i) {
            if (names[i] == "RcvbufErrors") return std::stoull(values[i]);
        }
        break;
    }
    return 0;
}

}  // namespace bench
