/*
 * Turns measured figures and machine facts into short strings, reading /proc, uname and the clock
 * anew at each call and keeping nothing between calls. A missing /proc entry or reference gives a
 * placeholder ("unknown", "-" or "?") and not an error, so one gap leaves the rest of a report
 * intact.
 */
#include "report_text.h"

#include <sys/utsname.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

namespace bench {
namespace {

std::string FirstLineOf(const std::string& path, const std::string& key) {
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        // rfind from position 0 can match only at the start, so this is a prefix test; the first
        // such line wins.
        if (line.rfind(key, 0) == 0) {
            const std::size_t colon = line.find(':');
            return colon == std::string::npos ? line : line.substr(colon + 2);
        }
    }
    return "unknown";
}

}  // namespace

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Ratio(double engine, double reference) {
    if (reference <= 0) return "-";
    return Format("%.2f", engine / reference);
}

std::string MachineText() {
    utsname name{};
    uname(&name);
    std::ostringstream text;
    text << FirstLineOf("/proc/cpuinfo", "model name") << ", "
         << std::thread::hardware_concurrency() << " cores, kernel " << name.release << ", build "
         << FL_BENCH_BUILD_TYPE;
    return text.str();
}

std::string TodayText() {
    const std::time_t now = std::time(nullptr);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
    return text;
}

std::string ReadSysctl(const char* path) {
    std::ifstream file(path);
    std::string value;
    file >> value;
    return value.empty() ? "?" : value;
}

}  // namespace bench
