#include "statistics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace bench {
namespace {

TEST(PercentileTest, NearestRankOfUnsortedSamples) {
    std::vector<std::int64_t> samples;
    for (std::int64_t i = 100; i >= 1; --i) samples.push_back(i);  // 100 .. 1
    EXPECT_EQ(Percentile(samples, 0.99), 99);
    EXPECT_EQ(Percentile(samples, 1.0), 100);
    EXPECT_EQ(Percentile(samples, 0.0), 1);
    EXPECT_EQ(Median(samples), 50);  // the lower middle of an even count
    EXPECT_EQ(samples.front(), 100) << "the caller's samples stay as they were";
}

TEST(PercentileTest, SmallAndEmptySamples) {
    EXPECT_EQ(Median(std::vector<int>{7}), 7);
    EXPECT_EQ(Median(std::vector<int>{3, 1, 2}), 2);
    // One slow outlier among 100 is the 100th percentile, not the 99th.
    std::vector<double> latencies(99, 20.0);
    latencies.push_back(5000.0);
    EXPECT_EQ(Percentile(latencies, 0.99), 20.0);
    EXPECT_EQ(Median(std::vector<double>{}), 0.0);
}

}  // namespace
}  // namespace bench
