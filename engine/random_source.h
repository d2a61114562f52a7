#pragma once

#include <cstdint>

namespace tempolumen::engine {

// Source of the random lamp colour: draw(n) gives 0..n-1, uniformly.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual int draw(int n) = 0;
};

// A PCG32 generator that always starts from the same state, so every run draws the same colours.
class FixedStartRandom final : public RandomSource {
public:
    FixedStartRandom() = default;
    int draw(int n) override;

    std::uint32_t next();

private:
    std::uint64_t state_ = 0x853c49e6748fea9bULL;
    static constexpr std::uint64_t Increment = 0xda3e39cb94b95bdbULL;
};

} // namespace tempolumen::engine
