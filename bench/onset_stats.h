#pragma once

#include <cstdint>
#include <vector>

namespace tempolumen::bench {

// How far beats land from the ideal grid that starts at the first beat, in milliseconds.
struct OnsetStats {
    double p50 = 0;
    double p99 = 0;
    double max = 0;
    double drift = 0; // signed error of the last beat
    int beats = 0;
};

OnsetStats onsetStats(const std::vector<std::int64_t>& onsetsNs, double periodMs);

// Percentile (0..100) of absolute values, in the values' unit.
double percentile(std::vector<double> values, double p);

} // namespace tempolumen::bench
