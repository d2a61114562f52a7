/*
 * Turns onset times in nanoseconds into millisecond errors against an ideal grid, then ranks their
 * sizes by nearest rank. The grid is pinned to the first onset, whose own error is therefore zero
 * and still counts in the percentiles.
 */
#include "bench/onset_stats.h"

#include <algorithm>
#include <cmath>

namespace tempolumen::bench {

double percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    // Of 4 values, p 50 gives rank 2 and so index 1; rank 0, from p 0, is held at index 0.
    const auto rank =
        static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(values.size())));
    return values[std::min(values.size() - 1, rank == 0 ? 0 : rank - 1)];
}

OnsetStats onsetStats(const std::vector<std::int64_t>& onsetsNs, double periodMs) {
    OnsetStats stats;
    if (onsetsNs.size() < 2) {
        return stats;
    }
    std::vector<double> errors;
    errors.reserve(onsetsNs.size());
    for (std::size_t i = 0; i < onsetsNs.size(); ++i) {
        const double ideal =
            static_cast<double>(onsetsNs.front()) + static_cast<double>(i) * periodMs * 1e6;
        const double error = (static_cast<double>(onsetsNs[i]) - ideal) / 1e6;
        errors.push_back(std::abs(error));
        // Overwritten on each pass, so the last onset's error stays, sign included.
        stats.drift = error;
    }
    stats.p50 = percentile(errors, 50);
    stats.p99 = percentile(errors, 99);
    stats.max = *std::max_element(errors.begin(), errors.end());
    stats.beats = static_cast<int>(onsetsNs.size()) - 1;
    return stats;
}

} // namespace tempolumen::bench
