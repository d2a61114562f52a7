/*
 * Holds the lamp patterns as constant tables and chooses between them. patternFor turns CoolEffect
 * and Backwards into a pattern, ignoring RandomColour, and patternRows gives a view of its table
 * for the caller to index by beat. The tables are static, so the views stay valid.
 */
#include "engine/lamp_pattern.h"

namespace tempolumen::engine {
namespace {

constexpr PatternRow row(std::uint8_t dark, std::uint8_t lit) {
    return {{dark, 0}, 1, {lit, 0}, 1};
}

// Each row darkens the lamp that the row before it lit, and row 0 follows row 6. A count starting
// at 1 lights lamp 1 first.
constexpr std::array<PatternRow, 7> ChaseForwardRows = {
    row(6, 7), row(7, 1), row(1, 2), row(2, 3), row(3, 4), row(4, 5), row(5, 6),
};

constexpr std::array<PatternRow, 7> ChaseBackwardRows = {
    row(2, 1), row(1, 7), row(7, 6), row(6, 5), row(5, 4), row(4, 3), row(3, 2),
};

// Lights run from the middle outwards, then the last row only darkens. A 0 is filler that the
// counts exclude.
constexpr std::array<PatternRow, 5> CoolForwardRows = {{
    {{1, 7}, 2, {4, 0}, 1},
    {{4, 0}, 1, {3, 5}, 2},
    {{3, 5}, 2, {2, 6}, 2},
    {{2, 6}, 2, {1, 7}, 2},
    {{1, 7}, 2, {0, 0}, 0},
}};

constexpr std::array<PatternRow, 5> CoolBackwardRows = {{
    {{4, 0}, 1, {1, 7}, 2},
    {{1, 7}, 2, {2, 6}, 2},
    {{6, 2}, 2, {3, 5}, 2},
    {{5, 3}, 2, {4, 0}, 1},
    {{4, 0}, 1, {0, 0}, 0},
}};

} // namespace

LampPattern patternFor(BeatOptions options) {
    if (options.CoolEffect) {
        return options.Backwards ? LampPattern::CoolBackward : LampPattern::CoolForward;
    }
    return options.Backwards ? LampPattern::ChaseBackward : LampPattern::ChaseForward;
}

std::span<const PatternRow> patternRows(LampPattern pattern) {
    switch (pattern) {
    case LampPattern::ChaseForward:
        return ChaseForwardRows;
    case LampPattern::ChaseBackward:
        return ChaseBackwardRows;
    case LampPattern::CoolForward:
        return CoolForwardRows;
    case LampPattern::CoolBackward:
        return CoolBackwardRows;
    }
    return ChaseForwardRows;
}

} // namespace tempolumen::engine
