#include "parse_bench.h"

#include <time.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "protocol/protocol.h"
#include "reference_scan_parser.h"
#include "statistics.h"
#include "timed_answer.h"

namespace bench {
namespace {

// Answers of a burst differ in MAC, host name and clock reading; cycling
// through several keeps one text from being learnt by the branch predictor.
constexpr std::size_t kDistinctAnswers = 64;

bool EveryFieldRead(const ScanResponse& r) {
    return r.protocol_valid == 1 && r.fb_type_valid == 1 && r.version_valid == 1 &&
           r.mac_valid == 1 && r.ip_valid == 1 && r.sn_valid == 1 && r.gw_valid == 1 &&
           r.dhcp_valid == 1 && r.pswd_valid == 1 && r.hn_valid == 1 && r.dns1_valid == 1 &&
           r.dns2_valid == 1 && r.seed_valid == 1;
}

// One answer as the receive thread handles it; gives something of the record
// so the work can't be optimised away.
template <auto Parse>
std::uint32_t HandleOnce(const char* text, ScanResponse& record) {
    if (vemo::ClassifyAnswer(text).kind != vemo::AnswerKind::ScanAnswer) return 0;
    vemo::PresetRecord(record);
    (void)Parse(text, record);
    return record.ip ^ record.mac.bytes[5];
}

// CPU time of the calling thread: time spent descheduled on a busy machine
// is not parsing and would only add noise.
std::int64_t ThreadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

struct Answer {
    char text[kAnswerBufferSize];
};

std::vector<Answer> TypicalAnswers() {
    std::vector<Answer> answers(kDistinctAnswers);
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const auto sequence = static_cast<std::uint32_t>(0x000417 + i * 0x010203);
        FormatTimedAnswer(sequence, 1'234'567'890'123 + static_cast<std::int64_t>(i) * 7919,
                          answers[i].text);
        ScanResponse record;
        ScanResponse reference;
        HandleOnce<vemo::ParseScanAnswer>(answers[i].text, record);
        HandleOnce<fl::test::ReferenceParseScanAnswer>(answers[i].text, reference);
        if (!EveryFieldRead(record))
            throw std::runtime_error("a typical answer does not parse fully");
        if (std::memcmp(&record, &reference, sizeof record) != 0)
            throw std::runtime_error("the library and the reference parser disagree on an answer");
    }
    return answers;
}

// Nanoseconds of thread CPU time per answer for one round of count answers.
template <auto Parse>
double TimeRound(const std::vector<Answer>& answers, std::size_t count) {
    static volatile std::uint32_t sink = 0;
    ScanResponse record;
    std::uint32_t mix = 0;
    const std::int64_t start = ThreadCpuNs();
    for (std::size_t i = 0; i < count; ++i) {
        mix += HandleOnce<Parse>(answers[i % answers.size()].text, record);
    }
    const std::int64_t elapsed = ThreadCpuNs() - start;
    sink = sink + mix;
    return static_cast<double>(elapsed) / static_cast<double>(count);
}

}  // namespace

ParseFigure MeasureParse(std::size_t repetitions, std::size_t answers_per_repetition) {
    const std::vector<Answer> answers = TypicalAnswers();
    std::vector<double> library_ns;
    std::vector<double> reference_ns;
    std::vector<double> ratios;
    for (std::size_t round = 0; round < repetitions; ++round) {
        // Alternate which parser goes first, so neither always meets a cold cache.
        double library = 0;
        double reference = 0;
        if (round % 2 == 0) {
            library = TimeRound<vemo::ParseScanAnswer>(answers, answers_per_repetition);
            reference =
                TimeRound<fl::test::ReferenceParseScanAnswer>(answers, answers_per_repetition);
        } else {
            reference =
                TimeRound<fl::test::ReferenceParseScanAnswer>(answers, answers_per_repetition);
            library = TimeRound<vemo::ParseScanAnswer>(answers, answers_per_repetition);
        }
        library_ns.push_back(library);
        reference_ns.push_back(reference);
        ratios.push_back(reference / library);
    }
    ParseFigure figure;
    figure.ns_per_answer = Median(library_ns);
    figure.answers_per_second = 1e9 / figure.ns_per_answer;
    figure.reference_ns_per_answer = Median(reference_ns);
    figure.speedup = Median(ratios);
    return figure;
}

}  // namespace bench
