#pragma once

#include "tests/ui/monkey/input_family.h"

namespace tempolumen::test::monkey {

class Session;

// The driven clock moving on: beats, the arrows' auto-repeat, the dialog's animation.
class ClockInputs : public InputFamily {
public:
    explicit ClockInputs(Session& session) : session_(session) {}
    std::vector<Weighted> mix() override;

private:
    Session& session_;
};

} // namespace tempolumen::test::monkey
