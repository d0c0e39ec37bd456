#include "parse_bench.h"

#include <time.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "protocol/protocol.h"
#include "statistics.h"
#include "timed_answer.h"

namespace bench {
namespace {

bool EveryFieldRead(const ScanResponse& r) {
    return r.protocol_valid == 1 && r.fb_type_valid == 1 && r.version_valid == 1 &&
           r.mac_valid == 1 && r.ip_valid == 1 && r.sn_valid == 1 && r.gw_valid == 1 &&
           r.dhcp_valid == 1 && r.pswd_valid == 1 && r.hn_valid == 1 && r.dns1_valid == 1 &&
           r.dns2_valid == 1 && r.seed_valid == 1;
}

// One answer as the receive thread handles it; gives something of the record
// so the work can't be optimised away.
std::uint32_t HandleOnce(const char* text, ScanResponse& record) {
    if (vemo::ClassifyAnswer(text).kind != vemo::AnswerKind::ScanAnswer) return 0;
    std::memset(&record, 0xFF, sizeof record);
    vemo::ParseScanAnswer(text, record);
    return record.ip ^ record.mac.bytes[5];
}

// CPU time of the calling thread: time spent descheduled on a busy machine
// is not parsing and would only add noise.
std::int64_t ThreadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

ParseFigure MeasureParse(std::size_t repetitions, std::size_t answers_per_repetition) {
    char text[kAnswerBufferSize];
    FormatTimedAnswer(0x000417, 1'234'567'890'123, text);
    ScanResponse record;
    HandleOnce(text, record);
    if (!EveryFieldRead(record))
        throw std::runtime_error("the typical answer does not parse fully");

    std::vector<double> rates;
    volatile std::uint32_t sink = 0;
    for (std::size_t rep = 0; rep < repetitions; ++rep) {
        std::uint32_t mix = 0;
        const std::int64_t start = ThreadCpuNs();
        for (std::size_t i = 0; i < answers_per_repetition; ++i) mix += HandleOnce(text, record);
        const std::int64_t elapsed = ThreadCpuNs() - start;
        sink = sink + mix;
        rates.push_back(static_cast<double>(answers_per_repetition) * 1e9 /
                        static_cast<double>(elapsed));
    }
    ParseFigure figure;
    figure.answers_per_second = Median(rates);
    figure.ns_per_answer = 1e9 / figure.answers_per_second;
    return figure;
}

}  // namespace bench
