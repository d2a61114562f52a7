#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace tempolumen::engine {

// A colour as the windowing system stores it: $00BBGGRR, red in the low byte.
using ColourValue = std::uint32_t;

// An unlit lamp: black, the same as the strip behind it and the lamps' outline.
inline constexpr ColourValue Dark = 0x00000000;

// Lit-lamp colours by ColourIndex 1..4: red, green, yellow and aqua (shown as "Blue").
inline constexpr std::array<ColourValue, 4> LampColour = {0x000000FF, 0x0000FF00, 0x0000FFFF,
                                                          0x00FFFF00};

inline constexpr std::int16_t FirstColourIndex = 1;
inline constexpr std::int16_t LastColourIndex = 4;

// The lit colour for a ColourIndex, or nothing when the index is outside 1..4.
constexpr std::optional<ColourValue> lampColourFor(std::int16_t colourIndex) {
    if (colourIndex < FirstColourIndex || colourIndex > LastColourIndex) {
        return std::nullopt;
    }
    return LampColour[static_cast<std::size_t>(colourIndex - FirstColourIndex)];
}

} // namespace tempolumen::engine
