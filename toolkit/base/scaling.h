#pragma once

namespace tempolumen::toolkit {

// v * m / d to the nearest integer, a half upwards. Exact in 64-bit for any int arguments.
int mulDivRoundHalfUp(int v, int m, int d);

// A font's character height scaled by m / d through its point size at the given resolution:
// points = height * 72 / ppi, scaled points = points * m / d, new height = points * ppi / 72,
// each rounded as above.
int scaleFontHeight(int height, int m, int d, int pixelsPerInch);

} // namespace tempolumen::toolkit
