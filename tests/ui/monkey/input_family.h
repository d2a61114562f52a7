#pragma once

#include <functional>
#include <vector>

namespace tempolumen::test::monkey {

// One input of the main mix: how often it comes against the others, and its name in the tally.
struct Weighted {
    int weight;
    const char* kind;
    std::function<void()> input;
};

// A family of inputs (keys, the arrows, the menu, ...): its share of the main mix, and an input
// it insists on where the state calls for one. The driver chooses among the families; a new
// input is a new family, or one more entry in a family's mix.
class InputFamily {
public:
    InputFamily() = default;
    virtual ~InputFamily() = default;
    InputFamily(const InputFamily&) = delete;
    InputFamily& operator=(const InputFamily&) = delete;
    InputFamily(InputFamily&&) = delete;
    InputFamily& operator=(InputFamily&&) = delete;

    // Before the mix: gives an input of its own when the state calls for it (an open menu, the
    // strip out of reach), as its dice say; true when it gave one.
    virtual bool preempt() { return false; }
    // Its entries in the main mix.
    virtual std::vector<Weighted> mix() = 0;
};

} // namespace tempolumen::test::monkey
