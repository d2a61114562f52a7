#pragma once

#include "tests/ui/monkey/input_family.h"

#include <QPoint>
#include <QString>

namespace tempolumen::test::monkey {

class Session;

// The pointer on the arrow buttons and around them: presses that start the auto-repeat,
// releases that step, moves that take it off its half and back.
class ArrowInputs : public InputFamily {
public:
    explicit ArrowInputs(Session& session) : session_(session) {}
    std::vector<Weighted> mix() override;

private:
    enum class Spot { Upper, Shared, Lower, LeftEdge, RightOff, Above, Below, Panel, Lamp };

    void input();
    Spot randomSpot();
    // The spot's point on the screen; `local` in the arrows' own coordinates.
    QPoint point(Spot spot, QPoint& local);
    static QString name(Spot spot);

    Session& session_;
};

} // namespace tempolumen::test::monkey
