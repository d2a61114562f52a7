/*
 * Scales integers by a ratio, and font heights by way of whole points.
 */
#include "toolkit/base/scaling.h"

#include <cstdint>
#include <stdexcept>

namespace tempolumen::toolkit {

int mulDivRoundHalfUp(int v, int m, int d) {
    if (d == 0) {
        throw std::invalid_argument("scaling by a ratio with a zero divisor");
    }
    std::int64_t num = 2 * static_cast<std::int64_t>(v) * m + d;
    std::int64_t den = 2 * static_cast<std::int64_t>(d);
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // Floor division, so that halves go upwards for negative values too.
    std::int64_t q = num / den;
    // Division truncates towards zero: -3 * 1 / 4 gives num -2, den 8 and q 0, which this step
    // lowers to -1.
    if (num % den != 0 && num < 0) {
        --q;
    }
    return static_cast<int>(q);
}

int scaleFontHeight(int height, int m, int d, int pixelsPerInch) {
    // Height -11 at 96 per inch, scaled by 5/4: -8 points, then -10, then -13.
    const int points = mulDivRoundHalfUp(height, 72, pixelsPerInch);
    const int scaledPoints = mulDivRoundHalfUp(points, m, d);
    return mulDivRoundHalfUp(scaledPoints, pixelsPerInch, 72);
}

} // namespace tempolumen::toolkit
