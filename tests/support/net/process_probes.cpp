/*
 * Answers questions about threads and dropped datagrams by parsing text under /proc at the moment
 * of the call. Nothing is kept between calls, so each result is a snapshot that may be outdated as
 * soon as it is returned.
 */
#include "process_probes.h"

#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace fl::test {

std::set<pid_t> ThreadIds() {
    std::set<pid_t> ids;
    DIR* dir = opendir("/proc/self/task");
    if (dir == nullptr) return ids;
    while (const dirent* entry = readdir(dir)) {
        const long id = std::strtol(entry->d_name, nullptr, 10);
        // The entries "." and ".." parse as 0 and are left out here.
        if (id > 0) ids.insert(static_cast<pid_t>(id));
    }
    closedir(dir);
    return ids;
}

bool AllThreadsStopped(pid_t pid) {
    const std::string folder = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return false;
    bool any = false;
    bool all = true;
    while (const dirent* entry = readdir(dir)) {
        if (std::strtol(entry->d_name, nullptr, 10) <= 0) continue;
        std::ifstream file(folder + "/" + entry->d_name + "/stat");
        std::string stat;
        std::getline(file, stat);
        // The state follows the name, which is in parentheses and may hold any byte.
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos || close + 2 >= stat.size()) continue;  // it ended
        any = true;
        // In "12 (a) b) T 1" the last ")" is followed by a space and then the state letter, hence
        // the offset of 2. Only capital T counts: a lowercase t is a tracing stop.
        if (stat[close + 2] != 'T') all = false;
    }
    closedir(dir);
    // all starts out true, so without any a process whose threads could not be read would pass as
    // stopped.
    return any && all;
}

std::uint64_t UdpReceiveBufferErrors() {
    std::ifstream file("/proc/thread-self/net/snmp");
    std::string names;
    std::string values;
    // The first Udp line names the columns, the second holds the values.
    while (std::getline(file, names) && std::getline(file, values)) {
        // The trailing space keeps the "UdpLite:" pair from matching. Both lines start with the
        // same label, so reading them word by word keeps each name beside its value.
        if (names.rfind("Udp: ", 0) != 0) continue;
        std::istringstream name_fields(names);
        std::istringstream value_fields(values);
        std::string name;
        std::string value;
        while (name_fields >> name && value_fields >> value) {
            if (name == "RcvbufErrors") return std::stoull(value);
        }
    }
    return 0;
}

}  // namespace fl::test
