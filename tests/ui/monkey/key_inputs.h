#pragma once

#include "tests/ui/monkey/input_family.h"

#include <Qt>

namespace tempolumen::test::monkey {

class MenuInputs;
class Session;

// Keys at the strip, one press or held down with the auto-repeat; into the menu while it is
// open.
class KeyInputs : public InputFamily {
public:
    KeyInputs(Session& session, MenuInputs& menu) : session_(session), menu_(menu) {}
    std::vector<Weighted> mix() override;

private:
    void keyInput();
    void autoRepeatInput();
    // One tempo key pressed over and over, as by someone after the slowest or the fastest tempo.
    void tempoKeyRun();
    void randomKey(int& code, Qt::KeyboardModifiers& mods);
    // A key at the strip, with what it should do.
    void keyToStrip(int code, Qt::KeyboardModifiers mods, bool autorep, bool release);

    Session& session_;
    MenuInputs& menu_;
};

} // namespace tempolumen::test::monkey
