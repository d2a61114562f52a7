/*
 * Plays one beat: AdvanceBeat may draw a colour, looks up the row for BeatCount, turns it into
 * lamp changes and only then moves the count on. The caller owns the state and must pass the same
 * one each time for the pattern to continue.
 */
#include "engine/lamp_sequencer.h"

#include "engine/lamp_colour.h"
#include "engine/lamp_pattern.h"

#include <limits>

namespace tempolumen::engine {
namespace {

constexpr std::int32_t PatternPeriod = 35; // lcm of 7 and 5

std::size_t residue(std::int32_t count, std::size_t length) {
    const auto len = static_cast<std::int32_t>(length);
    std::int32_t r = count % len;
    // The remainder takes the sign of the count: -1 % 7 is -1, which becomes row 6.
    if (r < 0) {
        r += len;
    }
    return static_cast<std::size_t>(r);
}

} // namespace

std::int32_t nextBeatCount(std::int32_t count) {
    constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
    if (count < Max) {
        return count + 1;
    }
    // Max + 1 is congruent to (Max % 35) + 1 modulo 35, and so modulo 7 and 5.
    return Max % PatternPeriod + 1;
}

BeatStep AdvanceBeat(EngineState& state, BeatOptions options, RandomSource& random) {
    if (options.RandomColour) {
        state.ColourIndex = static_cast<std::int16_t>(random.draw(4) + 1);
    }
    const auto rows = patternRows(patternFor(options));
    const PatternRow& row = rows[residue(state.BeatCount, rows.size())];

    BeatStep step;
    for (const std::uint8_t lamp : row.darkened()) {
        step.push({lamp, Dark});
    }
    // An index outside 1..4 lights nothing, but the darkening already pushed still goes out.
    if (const auto colour = lampColourFor(state.ColourIndex)) {
        for (const std::uint8_t lamp : row.lighted()) {
            step.push({lamp, *colour});
        }
    }
    state.BeatCount = nextBeatCount(state.BeatCount);
    return step;
}

} // namespace tempolumen::engine
