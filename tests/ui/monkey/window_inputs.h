#pragma once

#include "tests/ui/monkey/input_family.h"

namespace tempolumen::test::monkey {

class Session;

// What happens to the strip's window as a whole: the window system restores it from the task
// bar, it is hidden and shown anew, its caption bar's system-menu box is pressed.
class WindowInputs : public InputFamily {
public:
    explicit WindowInputs(Session& session) : session_(session) {}
    bool preempt() override;
    std::vector<Weighted> mix() override;

private:
    void showAnew();
    // A left press on the system-menu box: the system menu, run modally.
    void pressSystemBox();

    Session& session_;
};

} // namespace tempolumen::test::monkey
