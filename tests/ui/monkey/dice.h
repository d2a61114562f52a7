#pragma once

#include <Qt>
#include <QtGlobal>

#include <random>

namespace tempolumen::test::monkey {

// The run's one source of chance: the same seed, the same throws in the same order.
class Dice {
public:
    explicit Dice(quint64 seed) : rng_(seed) {}

    int below(int n) { return static_cast<int>(rng_() % static_cast<quint64>(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool percent(int p) { return below(100) < p; }
    // None, or with the chance given any one combination of Shift, Ctrl and Alt.
    Qt::KeyboardModifiers modifiers(int chanceOfAny);
    int letter() { return Qt::Key_A + below(26); }

private:
    std::mt19937_64 rng_;
};

} // namespace tempolumen::test::monkey
