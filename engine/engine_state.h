#pragma once

#include <cstdint>

namespace tempolumen::engine {

// The program-wide engine variables. The members are declared, and so initialised, in the order
// start-up sets them: BeatCount, then Bpm, then ColourIndex. The initialisers are the start values.
struct EngineState {
    std::int32_t BeatCount = 1;   // pattern step counter; only its residue is used
    std::uint16_t Bpm = 120;      // tempo: a multiple of 20 in 20..3000
    std::int16_t ColourIndex = 1; // lit colour, 1..4
};

} // namespace tempolumen::engine
