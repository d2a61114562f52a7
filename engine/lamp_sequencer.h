#pragma once

#include "engine/beat_options.h"
#include "engine/engine_state.h"
#include "engine/lamp_assignment.h"
#include "engine/random_source.h"

#include <cstdint>

namespace tempolumen::engine {

// One beat: draws a colour when RandomColour is set, emits the current pattern row for
// BeatCount (darks first, then lit lamps) and counts the beat.
BeatStep AdvanceBeat(EngineState& state, BeatOptions options, RandomSource& random);

// The count after `count`. Past the largest 32-bit value it steps back by a multiple of 35, the
// common length of both pattern sizes, so every pattern carries on as an unbounded count would.
std::int32_t nextBeatCount(std::int32_t count);

} // namespace tempolumen::engine
