#pragma once

#include "engine/engine_state.h"

#include <cstdint>
#include <optional>

namespace tempolumen::engine {

inline constexpr std::uint16_t BpmStep = 20;
inline constexpr std::uint16_t MinBpm = 20;
inline constexpr std::uint16_t MaxBpm = 3000;

// The beat period in milliseconds: 60000 / bpm, to the nearest integer, an exact half to even.
std::uint16_t BeatInterval(std::uint16_t bpm);

enum class TempoStep { None, Down, Up };

// Ctrl+X (character 24) slows down, Ctrl+Y (character 25) speeds up; nothing else steps.
TempoStep tempoStepForKey(char key);

// Steps Bpm within its bounds. Gives the new beat period when the tempo changed, nothing when the
// step was beyond a bound (and so must touch neither the timer nor the readout).
std::optional<std::uint16_t> applyTempoStep(EngineState& state, TempoStep step);

} // namespace tempolumen::engine
