// Inputs a host or a careless plan can make as large as it likes, each of
// which must cost time linear or n log n in its size: vemo's scan taking
// 100,000 answers of made-up modules that all carry a seed (each answer notes
// its MAC among those that proved with a seed), beside the same answers
// without one; and a plan of 20,000 rows that all give one IP address, beside
// one whose rows give 10,000 addresses two each. The scan runs over the
// scripted stand-in library, which lies beside this program, so vemo's own
// session finds it as it finds the real one.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/library_session.h"
#include "core/configure_plan.h"
#include "core/module_table.h"
#include "performance_doc.h"
#include "platform/library_binding.h"
#include "report_text.h"
#include "scan_response_builder.h"
#include "settings/adapter_settings.h"
#include "standin_control.h"
#include "statistics.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kAnswers = 100'000;
constexpr int kPlanRows = 20'000;
constexpr int kRuns = 5;
// Long enough for the stand-in to announce every answer before it passes.
constexpr std::chrono::milliseconds kScanTimeout{500};

const char* const kHeading = "## Large inputs: seeds and plans";

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

ScanResponse MadeUpAnswer(int i, bool seeded) {
    fl::test::ScanResponseBuilder answer;
    MacAddress mac = fl::test::ModuleMac(0);
    mac.bytes[3] = static_cast<std::uint8_t>(i >> 16);
    mac.bytes[4] = static_cast<std::uint8_t>(i >> 8);
    mac.bytes[5] = static_cast<std::uint8_t>(i);
    answer.Mac(mac).Ip(fl::test::Ipv4(10, 1, 0, 20)).FbType("IO Node 16");
    if (seeded) answer.Seed("1A2B3C4D");
    return answer.Build();
}

struct ScanRun {
    double seconds;  // the whole scan
    std::size_t listed;
};

// One vemo scan that takes kAnswers answers; throws when the session can't
// be opened or an answer's seed was not noted.
ScanRun TimedScan(bool seeded) {
    fl::LibraryBinding library;
    fl::cli::LibrarySession session(library);
    std::string error;
    std::vector<std::string> warnings;
    if (!session.Open(fl::AdapterSettings{}, error, warnings)) {
        throw std::runtime_error("the session did not open: " + error);
    }
    StandinControl control;
    if (!control.Bind(library.handle)) throw std::runtime_error("not the scripted stand-in");
    control.reset();
    for (int i = 0; i < kAnswers; ++i) {
        const ScanResponse answer = MadeUpAnswer(i, seeded);
        control.addModule(&answer);
    }
    const Clock::time_point start = Clock::now();
    const std::vector<fl::ListedModule> listed = session.Scan(kScanTimeout);
    const double seconds = SecondsSince(start);
    // The last listed module's too: answers of modules past the list's
    // limit are dropped, seed and all, so that a flood costs no memory.
    for (int i : {0, kAnswers / 2, static_cast<int>(fl::kMaxListedModules) - 1}) {
        if (session.ProvedWithSeed(MadeUpAnswer(i, seeded).mac) != seeded) {
            throw std::runtime_error("answer " + std::to_string(i) + "'s seed was not noted");
        }
    }
    control.reset();
    return {seconds, listed.size()};
}

std::string PlanText(bool oneAddress) {
    std::string text = "mac,ip\n";
    for (int i = 0; i < kPlanRows; ++i) {
        const int address = oneAddress ? 5 : 5 + i / 2;
        char line[64];
        std::snprintf(line, sizeof line, "02-1A-2B-%02X-%02X-%02X,10.1.%d.%d\n", (i >> 16) & 0xFF,
                      (i >> 8) & 0xFF, i & 0xFF, address / 250, address % 250 + 1);
        text += line;
    }
    return text;
}

struct PlanRun {
    double seconds;
    long heapBytes;  // held by the rows' conflicts once found
};

PlanRun TimedPlan(const std::string& text) {
    std::string error;
    const auto rows = fl::ParsePlan(text, error);
    if (!rows || rows->size() != kPlanRows) throw std::runtime_error("plan not read: " + error);
    const std::size_t heapBefore = mallinfo2().uordblks;
    const Clock::time_point start = Clock::now();
    const auto same = fl::RowsGivingSameAddress(*rows);
    const double seconds = SecondsSince(start);
    const long heap = static_cast<long>(mallinfo2().uordblks) - static_cast<long>(heapBefore);
    if (same.size() != rows->size()) throw std::runtime_error("not one entry per row");
    return {seconds, heap};
}

struct Row {
    std::string what;
    std::vector<double> seconds;
    std::string size;  // answers listed, or heap held
};

std::string FormatSection(const std::vector<Row>& rows) {
    std::string out = std::string(kHeading) + "\n\n";
    out +=
        "What is measured: `vemo`'s scan (its `LibrarySession`) over the scripted stand-in\n"
        "library taking " +
        std::to_string(kAnswers) +
        " answers of made-up modules, with and without a seed (each\n"
        "seeded answer notes its MAC among those that proved with a seed, for the check of\n"
        "a password in plain text); the scan's timeout is " +
        std::to_string(kScanTimeout.count()) +
        " ms, so that is its least time. And the\n"
        "rows of a plan of " +
        std::to_string(kPlanRows) +
        " rows that give one IP address twice or more, found for\n"
        "their refusals. " +
        std::to_string(kRuns) +
        " runs each; medians.\n\n"
        "Measured on " +
        bench::MachineText() + ", " + bench::TodayText() +
        ". Rerun:\n\n"
        "    ctest --test-dir build -L bench -R large_input_bench --output-on-failure -V\n\n";
    out += "| input | median (s) | slowest (s) | size |\n|---|---|---|---|\n";
    for (const Row& row : rows) {
        char line[256];
        std::snprintf(line, sizeof line, "| %s | %.3f | %.3f | %s |\n", row.what.c_str(),
                      bench::Median(row.seconds), bench::Percentile(row.seconds, 1.0),
                      row.size.c_str());
        out += line;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string writePath;
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0) {
        writePath = argv[2];
    } else if (argc != 1) {
        std::printf("usage: large_input_bench [--write PATH]\n");
        return 2;
    }
    try {
        std::vector<Row> rows;
        for (const bool seeded : {true, false}) {
            Row row{"scan, " + std::to_string(kAnswers) + " answers " +
                        (seeded ? "with a seed" : "without a seed"),
                    {},
                    {}};
            std::size_t listed = 0;
            for (int run = 0; run < kRuns; ++run) {
                const ScanRun result = TimedScan(seeded);
                row.seconds.push_back(result.seconds);
                listed = result.listed;
            }
            row.size = std::to_string(listed) + " listed (the list's cap)";
            rows.push_back(std::move(row));
        }
        std::vector<long> planHeap;
        for (const bool oneAddress : {true, false}) {
            Row row{"plan, " + std::to_string(kPlanRows) + " rows " +
                        (oneAddress ? "giving one address" : "giving each address twice"),
                    {},
                    {}};
            const std::string text = PlanText(oneAddress);
            std::vector<long> heap;
            for (int run = 0; run < kRuns; ++run) {
                const PlanRun result = TimedPlan(text);
                row.seconds.push_back(result.seconds);
                heap.push_back(result.heapBytes);
            }
            planHeap.push_back(bench::Median(heap));
            row.size = std::to_string(planHeap.back() / 1024) + " KiB held";
            rows.push_back(std::move(row));
        }
        // Goals: seeds cost the scan at most half as much again as answers
        // without one; the rows giving one address hold no more than twice
        // what rows giving each address twice hold.
        const double seeded = bench::Median(rows[0].seconds);
        const double unseeded = bench::Median(rows[1].seconds);
        const bool scanMet = seeded <= 1.5 * unseeded;
        const bool planMet = planHeap[0] <= 2 * planHeap[1];
        std::string section = FormatSection(rows);
        section +=
            "\nGoals: the scan with seeds takes at most 1.5 times as long as without (" +
            bench::Ratio(seeded, unseeded) + ": " + (scanMet ? "met" : "missed") +
            "); the plan giving one address holds at most twice what the plan giving "
            "each address twice holds (" +
            bench::Ratio(static_cast<double>(planHeap[0]), static_cast<double>(planHeap[1])) +
            ": " + (planMet ? "met" : "missed") + ").\n";
        std::printf("%s", section.c_str());
        if (!writePath.empty()) bench::WriteSection(writePath, kHeading, section);
        return scanMet && planMet ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "large_input_bench: %s\n", error.what());
        return 1;
    }
}
