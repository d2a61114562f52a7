/*
 * Generates repeatable random numbers: next steps the 64-bit state and mixes the old value into 32
 * bits, and draw reduces that to a range without bias.
 */
#include "engine/random_source.h"

#include <stdexcept>

namespace tempolumen::engine {

std::uint32_t FixedStartRandom::next() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + Increment;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
    const auto rot = static_cast<std::uint32_t>(old >> 59U);
    // The mask turns a left shift of 32, undefined when rot is 0, into 0.
    return (xorshifted >> rot) | (xorshifted << ((32U - rot) & 31U));
}

int FixedStartRandom::draw(int n) {
    if (n <= 0) {
        throw std::invalid_argument("draw needs a bound of at least 1");
    }
    const auto bound = static_cast<std::uint32_t>(n);
    // Reject the low values that would make some residues more likely than others.
    const std::uint32_t threshold = (0U - bound) % bound;
    for (;;) {
        const std::uint32_t r = next();
        // For a bound of 3 the threshold is 1, so only 0 is redrawn.
        if (r >= threshold) {
            return static_cast<int>(r % bound);
        }
    }
}

} // namespace tempolumen::engine
