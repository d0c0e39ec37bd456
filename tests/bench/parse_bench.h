// How many full scan answers one core classifies and parses per second, as
// the receive thread does for each datagram (ClassifyAnswer, the 0xFF preset,
// ParseScanAnswer), beside the reference parser that searches each key over
// the whole text, measured in the same rounds.
#pragma once

#include <cstddef>

namespace bench {

struct ParseFigure {
    double answers_per_second = 0;  // of the thread's CPU time; median over the rounds
    double ns_per_answer = 0;
    double reference_ns_per_answer = 0;  // the same answers through the reference parser
    double speedup = 0;                  // reference time / library time, median over the rounds
};

// Throws std::runtime_error when the typical answers do not parse to full
// records, or when the two parsers disagree on one: a figure for a parser
// that gives up early or reads differently would mean nothing.
ParseFigure MeasureParse(std::size_t repetitions, std::size_t answers_per_repetition);

}  // namespace bench
