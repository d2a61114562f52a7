/*
 * Turns dice rolls into mouse presses, releases and moves, on the strip or near the screen's top
 * left corner, and brings back a strip whose arrows are not wholly on the screen. Held buttons are
 * kept in session_.mouse, so one input may let go what an earlier one pressed. All chance comes
 * from session_.dice: adding or reordering a draw changes what a seed replays.
 */
#include "tests/ui/monkey/pointer_inputs.h"

#include "tests/ui/monkey/describe.h"
#include "tests/ui/monkey/input_driver.h"
#include "tests/ui/monkey/session.h"
#include "toolkit/components/tspinbutton.h"
#include "toolkit/forms/caption_bar.h"
#include "ui/main_window/tform1.h"

#include <QApplication>
#include <QRect>

namespace tempolumen::test::monkey {

bool PointerInputs::preempt() {
    // The dice come last, so the 20 percent draw is spent only when a drag can be tried. A held
    // button, a popup or a mouse grab could keep the press from the caption bar.
    if (!arrowsOnScreen() && session_.mouse.held() == Qt::NoButton &&
        QApplication::activePopupWidget() == nullptr && QWidget::mouseGrabber() == nullptr &&
        session_.dice.percent(20)) {
        session_.kind = "strip dragged back";
        dragStripBack();
        return true;
    }
    return false;
}

std::vector<Weighted> PointerInputs::mix() {
    return {{60, "mouse elsewhere", [this] { input(); }}};
}

void PointerInputs::input() {
    Dice& dice = session_.dice;
    MouseSender& mouse = session_.mouse;
    QPoint at = dice.below(10) < 8 ? session_.randomStripPoint()
                                   : QPoint(dice.between(0, 300), dice.between(0, 60));
    const int roll = dice.below(100);
    Qt::MouseButton button = roll < 70 ? Qt::LeftButton : Qt::MiddleButton;
    if (roll < 35) {
        if (mouse.held() & button) {
            session_.note(
                QStringLiteral("%1 release at %2").arg(describeButton(button), describePoint(at)));
            mouse.send(QEvent::MouseButtonRelease, button, at);
        } else {
            session_.note(
                QStringLiteral("%1 press at %2").arg(describeButton(button), describePoint(at)));
            mouse.send(QEvent::MouseButtonPress, button, at);
        }
    } else if (roll < 70) {
        session_.note(QStringLiteral("move to %1").arg(describePoint(at)));
        mouse.send(QEvent::MouseMove, Qt::NoButton, at);
    } else {
        // Left goes before middle: with left and right both down, left is released and right waits
        // for a later roll. With nothing held this picks right, which is not down, so the input
        // becomes a move.
        button = mouse.held() & Qt::LeftButton
                     ? Qt::LeftButton
                     : (mouse.held() & Qt::MiddleButton ? Qt::MiddleButton : Qt::RightButton);
        if (mouse.held() & button) {
            session_.note(
                QStringLiteral("%1 release at %2").arg(describeButton(button), describePoint(at)));
            mouse.send(QEvent::MouseButtonRelease, button, at);
        } else {
            session_.note(QStringLiteral("move to %1").arg(describePoint(at)));
            mouse.send(QEvent::MouseMove, Qt::NoButton, at);
        }
    }
}

bool PointerInputs::arrowsOnScreen() const {
    const ui::TForm1& form = session_.form;
    const QRect arrows(form.SpinButton1->mapToGlobal(QPoint(0, 0)), form.SpinButton1->size());
    // A hidden or minimised strip counts as having its arrows on the screen, which keeps preempt()
    // from dragging a window nobody can grab.
    return QRect(0, 0, ScreenWidth, ScreenHeight).contains(arrows) || !form.isVisible() ||
           form.isMinimized();
}

void PointerInputs::dragStripBack() {
    ui::TForm1& form = session_.form;
    Dice& dice = session_.dice;
    MouseSender& mouse = session_.mouse;
    auto* bar = form.findChild<toolkit::CaptionBar*>();
    const QRect screen(0, 0, ScreenWidth, ScreenHeight);
    // Leaves out the system-menu box at the left end, where a press would not start a drag.
    const QRect caption = QRect(bar->mapToGlobal(QPoint(toolkit::CaptionBar::BarHeight, 0)),
                                QSize(bar->width() - toolkit::CaptionBar::BarHeight, bar->height()))
                              .intersected(screen);
    if (caption.isEmpty()) {
        session_.note(QStringLiteral("the strip put back in its place, as a window manager would"));
        form.move(0, 274);
        return;
    }
    const QPoint grab = caption.center();
    // Wanted position less present one: a strip at (-500, 300) meant for (20, 200) gives (520,
    // -100), and the pointer travels by just that.
    const QPoint delta = QPoint(dice.between(0, 40), dice.between(100, 400)) - form.pos();
    session_.note(QStringLiteral("left press on the caption bar at %1, to drag the strip back")
                      .arg(describePoint(grab)));
    mouse.send(QEvent::MouseButtonPress, Qt::LeftButton, grab);
    // The press is handled and checked as an input of its own before the move is sent.
    QCoreApplication::processEvents();
    session_.afterInput();
    session_.note(QStringLiteral("drag to %1").arg(describePoint(grab + delta)));
    mouse.send(QEvent::MouseMove, Qt::NoButton, grab + delta);
    QCoreApplication::processEvents();
    session_.afterInput();
    session_.note(QStringLiteral("left release at %1").arg(describePoint(grab + delta)));
    mouse.send(QEvent::MouseButtonRelease, Qt::LeftButton, grab + delta);
}

} // namespace tempolumen::test::monkey
