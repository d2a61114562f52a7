#pragma once

#include "engine/beat_options.h"

#include <array>
#include <cstdint>
#include <span>

namespace tempolumen::engine {

enum class LampPattern { ChaseForward, ChaseBackward, CoolForward, CoolBackward };

// One step of a pattern: the lamps it darkens, then the lamps it lights, each in order.
struct PatternRow {
    std::array<std::uint8_t, 2> dark{};
    std::uint8_t darkCount = 0;
    std::array<std::uint8_t, 2> lit{};
    std::uint8_t litCount = 0;

    std::span<const std::uint8_t> darkened() const { return {dark.data(), darkCount}; }
    std::span<const std::uint8_t> lighted() const { return {lit.data(), litCount}; }
};

LampPattern patternFor(BeatOptions options);

// The pattern's rows, indexed by BeatCount mod length (7 for the chases, 5 for the cool ones).
std::span<const PatternRow> patternRows(LampPattern pattern);

} // namespace tempolumen::engine
