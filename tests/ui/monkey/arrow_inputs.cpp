/*
 * Aims the mouse at the arrow buttons and the places around them. Each turn draws a spot, turns it
 * into a point, then picks a press, a release or a move by whether the left button is already
 * held. That state lives in the session's mouse sender, so a press made here may be released some
 * turns later, over another spot.
 */
#include "tests/ui/monkey/arrow_inputs.h"

#include "tests/ui/monkey/describe.h"
#include "tests/ui/monkey/session.h"
#include "toolkit/components/tpanel.h"
#include "toolkit/components/tshape.h"
#include "toolkit/components/tspinbutton.h"
#include "ui/main_window/tform1.h"

#include <QCoreApplication>

namespace tempolumen::test::monkey {

std::vector<Weighted> ArrowInputs::mix() {
    return {{200, "mouse on the arrows", [this] { input(); }}};
}

// Returns the point on the screen for sending and leaves the same point in `local` for the note.
// Spots beside the button give values outside 0 to w - 1 or 0 to h - 1. With h = 30, Upper draws
// rows 0 to 13, Shared is row 14 and Lower draws 15 to 29.
QPoint ArrowInputs::point(Spot spot, QPoint& local) {
    Dice& dice = session_.dice;
    ui::TForm1& form = session_.form;
    toolkit::TSpinButton* spin = form.SpinButton1;
    const int w = spin->width();
    const int h = spin->height();
    switch (spot) {
    case Spot::Upper:
        local = QPoint(dice.between(0, w - 1), dice.between(0, h / 2 - 2));
        break;
    case Spot::Shared:
        local = QPoint(dice.between(0, w - 1), h / 2 - 1);
        break;
    case Spot::Lower:
        local = QPoint(dice.between(0, w - 1), dice.between(h / 2, h - 1));
        break;
    case Spot::LeftEdge:
        // Either outermost column, 0 or w - 1, so not only the left one.
        local = QPoint(dice.percent(50) ? 0 : w - 1, dice.between(0, h - 1));
        break;
    case Spot::RightOff:
        local = QPoint(w + dice.between(0, 12), dice.between(0, h - 1));
        break;
    case Spot::Above:
        local = QPoint(dice.between(0, w - 1), -dice.between(1, 20));
        break;
    case Spot::Below:
        local = QPoint(dice.between(0, w - 1), h + dice.between(0, 8));
        break;
    case Spot::Panel: {
        toolkit::TPanel* panel = dice.percent(50) ? form.Panel1 : form.Panel2;
        // Goes by way of the screen because the two widgets have different origins; the return
        // below maps the result back.
        local = spin->mapFromGlobal(panel->mapToGlobal(
            QPoint(dice.between(0, panel->width() - 1), dice.between(0, panel->height() - 1))));
        break;
    }
    case Spot::Lamp: {
        toolkit::TShape* lamp = form.lamp(dice.between(1, 7));
        local = spin->mapFromGlobal(lamp->mapToGlobal(lamp->rect().center()));
        break;
    }
    }
    return spin->mapToGlobal(local);
}

// Of 100 rolls, 30 go to Upper, 10 to Shared, 30 to Lower and 6 to the edge; the other 24 are
// split evenly over the five spots in `off`.
ArrowInputs::Spot ArrowInputs::randomSpot() {
    const int roll = session_.dice.below(100);
    if (roll < 30) {
        return Spot::Upper;
    }
    if (roll < 40) {
        return Spot::Shared;
    }
    if (roll < 70) {
        return Spot::Lower;
    }
    if (roll < 76) {
        return Spot::LeftEdge;
    }
    const Spot off[] = {Spot::RightOff, Spot::Above, Spot::Below, Spot::Panel, Spot::Lamp};
    return off[session_.dice.below(5)];
}

QString ArrowInputs::name(Spot spot) {
    switch (spot) {
    case Spot::Upper:
        return QStringLiteral("upper arrow");
    case Spot::Shared:
        return QStringLiteral("shared row");
    case Spot::Lower:
        return QStringLiteral("lower arrow");
    case Spot::LeftEdge:
        return QStringLiteral("arrow edge");
    case Spot::RightOff:
        return QStringLiteral("right of the arrows");
    case Spot::Above:
        return QStringLiteral("above the arrows");
    case Spot::Below:
        return QStringLiteral("below the arrows");
    case Spot::Panel:
        return QStringLiteral("readout");
    case Spot::Lamp:
        return QStringLiteral("lamp");
    }
    return {};
}

void ArrowInputs::input() {
    ui::TForm1& form = session_.form;
    MouseSender& mouse = session_.mouse;
    // A hidden or minimised form can't be pointed at, so the turn goes to the clock.
    if (!form.isVisible() || form.isMinimized()) {
        session_.advanceInput();
        return;
    }
    const Spot spot = randomSpot();
    QPoint local;
    const QPoint at = point(spot, local);
    const bool leftHeld = mouse.held() & Qt::LeftButton;
    const int roll = session_.dice.below(100);
    // With the button up, 75 rolls in 100 press and the rest move; with it held, 50 release and 50
    // move, so a held button is not pressed again here.
    if (!leftHeld && roll < 75) {
        session_.note(
            QStringLiteral("left press on the %1 at %2").arg(name(spot), describePoint(local)));
        mouse.send(QEvent::MouseButtonPress, Qt::LeftButton, at);
        QCoreApplication::processEvents(); // a press that closed a popup is replayed
    } else if (leftHeld && roll < 50) {
        session_.note(
            QStringLiteral("left release on the %1 at %2").arg(name(spot), describePoint(local)));
        mouse.send(QEvent::MouseButtonRelease, Qt::LeftButton, at);
    } else {
        session_.note(QStringLiteral("move to the %1 at %2%3")
                          .arg(name(spot), describePoint(local),
                               leftHeld ? QStringLiteral(", left held") : QString()));
        mouse.send(QEvent::MouseMove, Qt::NoButton, at);
    }
}

} // namespace tempolumen::test::monkey
