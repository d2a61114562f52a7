#pragma once

// The strip's client area as the program lays it out on a 1024-pixel-wide screen (its design
// scaled by 1024/640), so that the reference programs move the same pixels per beat.
namespace tempolumen::bench {

inline constexpr int StripWidth = 1018;
inline constexpr int StripHeight = 144;
inline constexpr int LampCount = 7;
inline constexpr int LampSize = 117;
inline constexpr int LampTop = 13;

inline constexpr int lampX(int lamp) {
    return 90 + 128 * lamp;
}

} // namespace tempolumen::bench
