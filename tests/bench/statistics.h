// Order statistics of measured samples; machines are noisy, so the benchmark
// quotes medians and high percentiles rather than means.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace bench {

// The sample below which the fraction share of all samples lie (nearest rank);
// 0 for no samples.
template <typename T>
T Percentile(std::vector<T> samples, double share) {
    if (samples.empty()) return T{};
    const auto rank =
        static_cast<std::size_t>(std::ceil(share * static_cast<double>(samples.size())));
    const std::size_t index = std::clamp<std::size_t>(rank, 1, samples.size()) - 1;
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(index),
                     samples.end());
    return samples[index];
}

template <typename T>
T Median(std::vector<T> samples) {
    return Percentile(std::move(samples), 0.5);
}

}  // namespace bench
