// vemo_probe: loads the discovery library by path, opens endpoints on the
// given addresses, starts, scans once and prints what comes back, one line
// each, so that a test can run the library as another user.
//
//   vemo_probe LIBRARY [--endpoint ADDRESS|any]... [--expect N] [--wait-ms MS]
//
//   endpoint <slot> <address> <result>
//   start <result>
//   scan <result>
//   event <kind> <MAC>            in the order the callback saw them
//   record <MAC> <ip> <hn>        in the order VEMO_GetResponse gave them
//
// It waits until N answers (events of kind 1) came or MS milliseconds passed,
// and then 200 ms more for answers that should not come.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "vemo_exports.h"

namespace {

using fl::test::MacText;

std::mutex g_mutex;
std::condition_variable g_changed;
std::vector<std::pair<int, MacAddress>> g_events;

void OnEvent(std::int32_t kind, const MacAddress* mac) {
    std::lock_guard lock(g_mutex);
    g_events.emplace_back(kind, *mac);
    g_changed.notify_all();
}

std::string IpText(std::uint32_t ip) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", ip >> 24, (ip >> 16) & 0xFFu, (ip >> 8) & 0xFFu,
                  ip & 0xFFu);
    return text;
}

std::size_t AnswerCount() {
    std::size_t count = 0;
    for (const auto& event : g_events) count += event.first == VEMO_EVENT_SCAN_ANSWER ? 1 : 0;
    return count;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: vemo_probe LIBRARY [--endpoint ADDRESS|any]... [--expect N] "
                 "[--wait-ms MS]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::vector<std::string> endpoints;
    std::size_t expect = 0;
    long wait_ms = 3000;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return Usage();
        const char* value = argv[++i];
        if (option == "--endpoint") {
            endpoints.emplace_back(value);
        } else if (option == "--expect") {
            expect = std::strtoul(value, nullptr, 10);
        } else if (option == "--wait-ms") {
            wait_ms = std::strtol(value, nullptr, 10);
        } else {
            return Usage();
        }
    }

    fl::test::VemoExports vemo(argv[1]);
    if (!vemo.error().empty()) {
        std::fprintf(stderr, "vemo_probe: %s\n", vemo.error().c_str());
        return 2;
    }
    for (std::size_t slot = 0; slot < endpoints.size(); ++slot) {
        const char* address = endpoints[slot] == "any" ? nullptr : endpoints[slot].c_str();
        std::printf("endpoint %zu %s %d\n", slot, endpoints[slot].c_str(),
                    vemo.SetNetworkDevice(static_cast<std::uint32_t>(slot), address));
    }
    vemo.RegisterCallBack(OnEvent);
    std::printf("start %d\n", vemo.Start());
    std::printf("scan %d\n", vemo.SendModuleScan());
    {
        std::unique_lock lock(g_mutex);
        g_changed.wait_for(lock, std::chrono::milliseconds(wait_ms),
                           [&] { return expect > 0 && AnswerCount() >= expect; });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    vemo.Stop();
    {
        std::lock_guard lock(g_mutex);
        for (const auto& [kind, mac] : g_events)
            std::printf("event %d %s\n", kind, MacText(mac).c_str());
    }
    ScanResponse record;
    while (vemo.GetResponse(&record) == 1) {
        std::printf("record %s %s %s\n", record.mac_valid ? MacText(record.mac).c_str() : "-",
                    record.ip_valid ? IpText(record.ip).c_str() : "-",
                    record.hn_valid ? record.hn : "-");
    }
    return 0;
}
