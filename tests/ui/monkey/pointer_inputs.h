#pragma once

#include "tests/ui/monkey/input_family.h"

namespace tempolumen::test::monkey {

class Session;

// The pointer elsewhere on the strip and off it: lamps, readout, caption bar (a drag there moves
// the window), the frame; and the strip dragged back when its arrows went off the screen.
class PointerInputs : public InputFamily {
public:
    explicit PointerInputs(Session& session) : session_(session) {}
    bool preempt() override;
    std::vector<Weighted> mix() override;

private:
    void input();
    bool arrowsOnScreen() const;
    // Dragged by a visible bit of its caption bar until its left end is back on the screen:
    // three inputs.
    void dragStripBack();

    Session& session_;
};

} // namespace tempolumen::test::monkey
