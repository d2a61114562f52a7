#pragma once

#include <cstdint>
#include <vector>

namespace tempolumen::bench {

// A beat as the X server showed it: the damage reports that came in one burst.
struct ServerBeat {
    std::int64_t firstNs = 0;
    std::int64_t lastNs = 0;
};

// What the arrivals of the damage reports say about the beat, in milliseconds.
struct ServerBeatFigures {
    int beats = 0;
    double onsetP50 = 0; // |onset - ideal grid|, the grid at the beats' median phase
    double onsetP99 = 0;
    int matched = 0; // beats whose tick was known
    double tickToPixelsP50 = 0;
    double tickToPixelsP99 = 0;
};

// Reports closer than gapNs to the previous one belong to the same beat.
std::vector<ServerBeat> groupIntoBeats(const std::vector<std::int64_t>& arrivalsNs,
                                       std::int64_t gapNs);

// ticksNs (sorted, may be empty): when the client's timer fired. A beat's tick is the last one
// before its first report, if it is less than a period before its last.
ServerBeatFigures serverBeatFigures(const std::vector<ServerBeat>& beats, double periodMs,
                                    const std::vector<std::int64_t>& ticksNs);

} // namespace tempolumen::bench
