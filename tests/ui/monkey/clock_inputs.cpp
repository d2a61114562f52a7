/*
 * Offers one input, of weight 220, that moves the session's clock on.
 */
#include "tests/ui/monkey/clock_inputs.h"

#include "tests/ui/monkey/session.h"

namespace tempolumen::test::monkey {

std::vector<Weighted> ClockInputs::mix() {
    return {{220, "clock", [this] { session_.advanceInput(); }}};
}

} // namespace tempolumen::test::monkey
