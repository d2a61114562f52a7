#include "engine/tempo_control.h"

#include <cmath>

namespace tempolumen::engine {

std::uint16_t BeatInterval(std::uint16_t bpm) {
    // nearbyint follows the current rounding mode, round-to-nearest-even, which nothing changes.
    return static_cast<std::uint16_t>(std::nearbyint(60000.0 / static_cast<double>(bpm)));
}

TempoStep tempoStepForKey(char key) {
    // Two separate tests, 24 first: one key press makes at most one step.
    if (key == 24) {
        return TempoStep::Down;
    }
    if (key == 25) {
        return TempoStep::Up;
    }
    return TempoStep::None;
}

std::optional<std::uint16_t> applyTempoStep(EngineState& state, TempoStep step) {
    switch (step) {
    case TempoStep::Down:
        if (state.Bpm <= MinBpm) {
            return std::nullopt;
        }
        state.Bpm = static_cast<std::uint16_t>(state.Bpm - BpmStep);
        break;
    case TempoStep::Up:
        if (state.Bpm >= MaxBpm) {
            return std::nullopt;
        }
        state.Bpm = static_cast<std::uint16_t>(state.Bpm + BpmStep);
        break;
    case TempoStep::None:
        return std::nullopt;
    }
    return BeatInterval(state.Bpm);
}

} // namespace tempolumen::engine
