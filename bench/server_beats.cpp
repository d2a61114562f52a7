/*
 * Turns the arrival times of damage reports into beats, and the beats into timing figures.
 * groupIntoBeats folds the arrivals into first and last times; serverBeatFigures takes those pairs
 * and measures how far the onsets stray from a steady grid, then how long after a tick each beat
 * was complete. Times stay in nanoseconds until a figure is stored in milliseconds, and both
 * arrivals and ticks must be in ascending order.
 */
#include "bench/server_beats.h"

#include "bench/onset_stats.h"

#include <algorithm>
#include <cmath>

namespace tempolumen::bench {

std::vector<ServerBeat> groupIntoBeats(const std::vector<std::int64_t>& arrivalsNs,
                                       std::int64_t gapNs) {
    std::vector<ServerBeat> beats;
    for (const std::int64_t t : arrivalsNs) {
        // The gap runs from the latest report, not the beat's first, so a burst may outlast gapNs:
        // with a gap of 5, arrivals 0, 4, 8 and 20 give the beats 0..8 and 20..20.
        if (beats.empty() || t - beats.back().lastNs > gapNs) {
            beats.push_back({t, t});
        } else {
            beats.back().lastNs = t;
        }
    }
    return beats;
}

ServerBeatFigures serverBeatFigures(const std::vector<ServerBeat>& beats, double periodMs,
                                    const std::vector<std::int64_t>& ticksNs) {
    ServerBeatFigures figures;
    figures.beats = static_cast<int>(beats.size());
    if (beats.empty()) {
        return figures;
    }
    // The client's phase is unknown from outside: measure each onset against the grid through
    // the median phase, so that one late first beat does not shift every error.
    const double periodNs = periodMs * 1e6;
    std::vector<double> phases;
    for (const ServerBeat& beat : beats) {
        const double since = static_cast<double>(beat.firstNs - beats.front().firstNs);
        // The signed distance to the nearest grid line: at a 20 ms period, an onset 39 ms after
        // the first gives 39 - 2 * 20 = -1 ms.
        phases.push_back(since - std::round(since / periodNs) * periodNs);
    }
    std::vector<double> sorted = phases;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    std::vector<double> errorsMs;
    for (const double phase : phases) {
        errorsMs.push_back(std::abs(phase - median) / 1e6);
    }
    figures.onsetP50 = percentile(errorsMs, 50);
    figures.onsetP99 = percentile(errorsMs, 99);

    std::vector<double> latenciesMs;
    for (const ServerBeat& beat : beats) {
        const auto after = std::upper_bound(ticksNs.begin(), ticksNs.end(), beat.firstNs);
        // The onset precedes every known tick, so there is no element before `after` to read.
        if (after == ticksNs.begin()) {
            continue;
        }
        const double latency = static_cast<double>(beat.lastNs - *(after - 1));
        // A whole period or more means that the beat's own tick is absent from the list, so the
        // beat does not count as matched.
        if (latency < periodNs) {
            latenciesMs.push_back(latency / 1e6);
        }
    }
    figures.matched = static_cast<int>(latenciesMs.size());
    figures.tickToPixelsP50 = percentile(latenciesMs, 50);
    figures.tickToPixelsP99 = percentile(latenciesMs, 99);
    return figures;
}

} // namespace tempolumen::bench
