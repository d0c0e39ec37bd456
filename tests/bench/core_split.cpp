/*
 * Reads the calling thread's affinity mask and deals the cores in it into two sets that share no
 * core; a second function applies such a set to a thread by its id.
 */
#include "core_split.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

std::optional<CoreSplit> SplitCores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return std::nullopt;
    std::vector<std::size_t> cores;
    for (std::size_t core = 0; core < CPU_SETSIZE; ++core) {
        if (CPU_ISSET(core, &allowed)) cores.push_back(core);
    }
    if (cores.size() < 2) return std::nullopt;
    CoreSplit split;
    CPU_ZERO(&split.receivers);
    CPU_ZERO(&split.senders);
    for (std::size_t i = 0; i < cores.size(); ++i) {
        // With five allowed cores 5 / 2 = 2, so the first two go to the receivers and the other
        // three to the senders.
        CPU_SET(cores[i], i < cores.size() / 2 ? &split.receivers : &split.senders);
    }
    return split;
}

void BindToCores(pid_t id, const cpu_set_t& cores) {
    if (sched_setaffinity(id, sizeof cores, &cores) != 0) {
        throw std::runtime_error("binding " + std::to_string(id) +
                                 " to cores: " + std::strerror(errno));
    }
}

}  // namespace bench
