// How many full scan answers one core classifies and parses per second, as
// the receive thread does for each datagram (ClassifyAnswer, the 0xFF preset,
// ParseScanAnswer).
#pragma once

#include <cstddef>

namespace bench {

struct ParseFigure {
    double answers_per_second = 0;  // of the thread's CPU time; median over the repetitions
    double ns_per_answer = 0;
};

// Throws std::runtime_error when the typical answer does not parse to a full
// record: a figure for a parser that gives up early would mean nothing.
ParseFigure MeasureParse(std::size_t repetitions, std::size_t answers_per_repetition);

}  // namespace bench
