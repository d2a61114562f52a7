/*
 * Plays the user while the modal about dialog is up, and checks that the dialog closes when an
 * input should close it and at no other time. answer() gives it a few random inputs, lets the
 * events run after each, and compares the modal result with the session's dismissalExpected.
 * key(), mouseInput() and dismissWithOk() raise that flag before they send what should close the
 * dialog, so a new input that can close it must raise it too, or the check reports a failure. A
 * dialog still up at the end is closed with OK.
 */
#include "tests/ui/monkey/dialog_inputs.h"

#include "tests/support/program_fixture.h"
#include "tests/ui/monkey/describe.h"
#include "tests/ui/monkey/key_sender.h"
#include "tests/ui/monkey/session.h"
#include "toolkit/components/tbitbtn.h"
#include "toolkit/components/timage.h"
#include "toolkit/components/tlabel.h"
#include "toolkit/components/tmemo.h"
#include "toolkit/components/tpanel.h"
#include "toolkit/components/tpopupmenu.h"
#include "ui/about_dialog/tabouttrelvane.h"
#include "ui/main_window/tform1.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWindow>

#include <algorithm>

namespace tempolumen::test::monkey {

bool DialogInputs::dismissed() const {
    return session_.about.ModalResult() != toolkit::mrNone;
}

void DialogInputs::answer() {
    session_.mouse.noteLostHold();
    // Read before the events run, so that a second showing started by them is noticed.
    const int before = session_.showings;
    // Let the window system catch up first, as it has by the time anyone sees the dialog.
    QCoreApplication::processEvents();
    session_.expect(before == session_.showings,
                    QStringLiteral("the dialog was shown twice in one modal showing"));
    session_.expect(session_.model.dialogUp,
                    QStringLiteral("the about dialog came up, the model says not"));
    session_.invariants.checkDialogUp(QStringLiteral("as the about dialog came up"));
    // Cleared for this showing, so that an expectation left from an earlier one can't count here.
    session_.dismissalExpected = false;
    // May be 0, in which case the dialog goes straight to OK.
    const int inside = session_.dice.between(0, 6);
    for (int i = 0; i < inside && !session_.log.failed() && !dismissed(); ++i) {
        input();
        // Queued events have to be handled first, or the checks would look at a state the input
        // has not reached yet.
        QCoreApplication::processEvents();
        session_.afterInput();
        checkDismissal();
    }
    // An open popup takes the mouse and the keys, so it has to go before OK can be clicked.
    closePopups();
    if (!dismissed()) {
        dismissWithOk();
        QCoreApplication::processEvents();
        checkDismissal();
    }
    if (!dismissed()) {
        session_.fail(QStringLiteral("OK did not dismiss the about dialog"));
        // Set by hand after the failure is recorded, so that the dialog counts as dismissed before
        // the model is told so.
        session_.about.setModalResult(toolkit::mrOk);
    }
    session_.model.dismissed(); // the showing ends as this returns
}

// Fails both ways: a dialog that stayed up when it should have closed, and one that closed
// unasked.
void DialogInputs::checkDismissal() {
    if (dismissed() != session_.dismissalExpected) {
        session_.fail(session_.dismissalExpected
                          ? QStringLiteral("the input did not dismiss the about dialog")
                          : QStringLiteral("the input dismissed the about dialog"));
        // Brought into line with what happened, so one mismatch is reported once. If an Escape
        // closes the dialog unexpectedly, the flag turns true here and the next check agrees.
        session_.dismissalExpected = dismissed();
    }
}

void DialogInputs::dismissWithOk() {
    Dice& dice = session_.dice;
    MouseSender& mouse = session_.mouse;
    session_.kind = "dialog: dismissed with OK";
    session_.dismissalExpected = true;
    // Rolls 0 to 5 try a real click, 6 and 7 Space, 8 and 9 a direct click. A way that can't work
    // now falls through to the next: roll 3 with OK off the screen becomes Space if OK has the
    // focus, and a direct click if not.
    const int how = dice.below(10);
    toolkit::TBitBtn* ok = session_.about.OKButton;
    // Keeps three pixels clear of each edge: a button 75 wide gives x from 3 to 71.
    const QPoint at = ok->mapToGlobal(
        QPoint(dice.between(3, ok->width() - 4), dice.between(3, ok->height() - 4)));
    if (how < 6 && QWidget::mouseGrabber() == nullptr && MouseSender::onScreen(at) == at) {
        session_.note(QStringLiteral("click OK at %1").arg(describePoint(at)));
        mouse.releaseAll(at);
        mouse.send(QEvent::MouseButtonPress, Qt::LeftButton, at);
        QCoreApplication::processEvents();
        mouse.send(QEvent::MouseButtonRelease, Qt::LeftButton, at);
    } else if (how < 8 && QApplication::focusWidget() == ok->button()) {
        session_.note(QStringLiteral("Space on the focused OK"));
        sendKey(session_.about.windowHandle(), Qt::Key_Space, {});
    } else {
        session_.note(QStringLiteral("OK clicked"));
        // Needs neither the pointer nor the focus, so it serves when the other two ways are
        // barred.
        ok->button()->click();
    }
}

void DialogInputs::closePopups() {
    session_.kind = "dialog: popup closed";
    // The active popup is asked for anew each round, since closing a submenu can leave its parent
    // open. Five rounds at most, so a popup that ignores Escape can't hang the run.
    for (int guard = 0; QApplication::activePopupWidget() != nullptr && guard < 5; ++guard) {
        session_.note(QStringLiteral("Escape into the popup over the dialog"));
        sendKey(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Escape, {});
        QCoreApplication::processEvents();
    }
}

void DialogInputs::input() {
    Dice& dice = session_.dice;
    MouseSender& mouse = session_.mouse;
    QWindow* window = session_.about.windowHandle();
    session_.kind = "dialog: popup";
    // While a popup is open the turn is spent on it alone: 60 in 100 send Escape, the rest click
    // outside it.
    if (QApplication::activePopupWidget() != nullptr) {
        QWidget* popup = QApplication::activePopupWidget();
        if (dice.percent(60)) {
            session_.note(QStringLiteral("Escape into the popup over the dialog"));
            sendKey(popup->windowHandle(), Qt::Key_Escape, {});
        } else {
            // Up and to the left of the popup's corner: with the corner at (100,80) and draws of 5
            // and 10, the press is at (95,70).
            const QPoint outside =
                popup->geometry().topLeft() - QPoint(dice.between(2, 30), dice.between(2, 30));
            session_.note(
                QStringLiteral("left press outside the popup at %1").arg(describePoint(outside)));
            mouse.releaseAll(outside);
            mouse.send(QEvent::MouseButtonPress, Qt::LeftButton, outside);
            QCoreApplication::processEvents();
            mouse.send(QEvent::MouseButtonRelease, Qt::LeftButton, outside);
        }
        return;
    }
    // The weights add up to 94, so the clock's 25 is a little over a quarter of the whole.
    const std::vector<Weighted> choices = {
        {25, "dialog: clock", [this] { session_.advanceInput(); }},
        {12, "dialog: Escape",
         [this, window] { key(window, Qt::Key_Escape, session_.dice.modifiers(20)); }},
        {12, "dialog: Tab",
         [this, window] {
             key(window, session_.dice.percent(70) ? Qt::Key_Tab : Qt::Key_Backtab, {});
         }},
        {10, "dialog: letter",
         [this, window] { key(window, session_.dice.letter(), session_.dice.modifiers(50)); }},
        {8, "dialog: function key",
         [this, window] {
             // F1 to F12 with random modifiers, so Alt+F4 can come from here as well; key()
             // therefore judges the key itself, not the entry it came from.
             key(window, Qt::Key_F1 + session_.dice.below(12), session_.dice.modifiers(50));
         }},
        {5, "dialog: arrow key",
         [this, window] {
             const int keys[] = {Qt::Key_Up,   Qt::Key_Down, Qt::Key_Left,    Qt::Key_Right,
                                 Qt::Key_Home, Qt::Key_End,  Qt::Key_PageDown};
             key(window, keys[session_.dice.below(7)], session_.dice.modifiers(40));
         }},
        {3, "dialog: Return, Space",
         [this, window] {
             key(window, session_.dice.percent(50) ? Qt::Key_Return : Qt::Key_Space, {});
         }},
        {2, "dialog: Alt+Space", [this, window] { key(window, Qt::Key_Space, Qt::AltModifier); }},
        {1, "dialog: Alt+F4", [this, window] { key(window, Qt::Key_F4, Qt::AltModifier); }},
        {8, "dialog: mouse", [this] { mouseInput(); }},
        {8, "dialog: at the strip behind", [this] { atDisabledStrip(); }},
    };
    session_.give(choices);
}

void DialogInputs::key(QWindow* window, int code, Qt::KeyboardModifiers mods) {
    session_.note(QStringLiteral("key %1 into the about dialog").arg(describeKey(code, mods)));
    // Noted before the key is sent, because the key may close the popup. An Escape meant for a
    // popup says nothing about the dialog and is not checked below.
    const bool escape = code == Qt::Key_Escape && QApplication::activePopupWidget() == nullptr;
    const Qt::KeyboardModifiers state = mods & ShiftCtrlAlt;
    // Alt+F4 closes it; Return (unless the dialog's own Move takes it) and Space click OK while
    // it has the focus.
    if ((code == Qt::Key_F4 && state == Qt::AltModifier) ||
        ((code == Qt::Key_Return || code == Qt::Key_Space) && state == Qt::NoModifier &&
         !Session::ownMoveTakes(session_.about, code, mods) &&
         QApplication::activePopupWidget() == nullptr &&
         QApplication::focusWidget() == session_.about.OKButton->button())) {
        session_.dismissalExpected = true;
    }
    sendKey(window, code, mods);
    if (escape) {
        session_.expect(!dismissed() && session_.about.isVisible(),
                        QStringLiteral("Escape dismissed the about dialog"));
    }
}

void DialogInputs::mouseInput() {
    ui::TAbouttrelvane& about = session_.about;
    Dice& dice = session_.dice;
    MouseSender& mouse = session_.mouse;
    QWidget* targets[] = {about.Memo1->editor()->viewport(), about.Panel1, about.Image1,
                          about.Copyright, about.OKButton};
    QWidget* target = targets[dice.below(5)];
    // The max keeps the range valid for a target of no width or height: width 0 draws from 0 to 0,
    // not 0 to -1.
    const QPoint at =
        target->mapToGlobal(QPoint(dice.between(0, std::max(0, target->width() - 1)),
                                   dice.between(0, std::max(0, target->height() - 1))));
    const int roll = dice.below(10);
    if (roll < 4) {
        Qt::MouseButton button = dice.percent(60) ? Qt::LeftButton : Qt::RightButton;
        if (target == targets[0] && !(mouse.held() & Qt::RightButton)) {
            button = Qt::RightButton; // see MouseSender::send(): no left presses into the notice
        }
        // A drawn button that is already down is released, so the same button is not pressed twice
        // in a row.
        if (mouse.held() & button) {
            session_.note(QStringLiteral("release %1 over the about dialog at %2")
                              .arg(describeButton(button), describePoint(at)));
            mouse.send(QEvent::MouseButtonRelease, button, at);
        } else if (target == about.OKButton && button == Qt::LeftButton) {
            // OK is clicked, never left held: a button held down also clicks on the release
            // of a Space, and comes down again wherever the pointer passes over it.
            session_.note(QStringLiteral("click OK at %1").arg(describePoint(at)));
            // Other held buttons are let go over the panel, so that their releases don't land on
            // OK.
            mouse.releaseAll(about.Panel1->mapToGlobal(QPoint(4, 4)));
            const QPoint where =
                MouseSender::onScreen(at); // a dialog off the screen is out of reach
            // Only a press that reaches the dialog's own window inside OK's box should close it.
            // Otherwise the click is still sent, and the dialog has to stay up.
            if (mouse.pressTarget(where) == about.windowHandle() && mouse.okBox().contains(where)) {
                session_.dismissalExpected = true;
            }
            mouse.send(QEvent::MouseButtonPress, Qt::LeftButton, at);
            QCoreApplication::processEvents();
            mouse.send(QEvent::MouseButtonRelease, Qt::LeftButton, at);
        } else {
            session_.note(QStringLiteral("press %1 on the about dialog at %2")
                              .arg(describeButton(button), describePoint(at)));
            mouse.send(QEvent::MouseButtonPress, button, at);
        }
    } else if (roll < 7) {
        session_.note(QStringLiteral("move over the about dialog to %1").arg(describePoint(at)));
        mouse.send(QEvent::MouseMove, Qt::NoButton, at);
    } else {
        session_.note(QStringLiteral("release all buttons over the about dialog at %1")
                          .arg(describePoint(at)));
        // With nothing held there is no release to bring the pointer here, so a move does it.
        if (mouse.held() == Qt::NoButton) {
            mouse.send(QEvent::MouseMove, Qt::NoButton, at);
        }
        mouse.releaseAll(at);
    }
}

// Sends input straight to the main window while the modal dialog blocks it: neither the tempo nor
// the menu may react. dismissalExpected is left alone, so the dialog must not close either.
void DialogInputs::atDisabledStrip() {
    ui::TForm1& form = session_.form;
    Dice& dice = session_.dice;
    MouseSender& mouse = session_.mouse;
    if (!form.isVisible() || form.isMinimized()) {
        session_.advanceInput();
        return;
    }
    // Taken before either kind of input, for the comparison at the end that covers both.
    const int bpmBefore = session_.program.state.Bpm;
    if (dice.percent(50)) {
        const int keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Space, Qt::Key_F1, Qt::Key_F5,
                            Qt::Key_F6, Qt::Key_F7,   Qt::Key_F9,    Qt::Key_Y};
        const int code = keys[dice.below(9)];
        const Qt::KeyboardModifiers mods =
            code == Qt::Key_Y ? Qt::ControlModifier : Qt::KeyboardModifiers();
        session_.note(
            QStringLiteral("key %1 at the strip behind the dialog").arg(describeKey(code, mods)));
        sendKey(form.windowHandle(), code, mods);
    } else {
        const QPoint at = session_.randomStripPoint();
        session_.note(QStringLiteral("right press on the strip behind the dialog at %1")
                          .arg(describePoint(at)));
        // With the right button already held no new press is made, but the menu must still be
        // closed.
        if (!(mouse.held() & Qt::RightButton)) {
            mouse.send(QEvent::MouseButtonPress, Qt::RightButton, at);
            QCoreApplication::processEvents();
            mouse.send(QEvent::MouseButtonRelease, Qt::RightButton, at);
        }
        session_.expect(!form.PopupMenu1->isOpen(),
                        QStringLiteral("the menu opened over the disabled strip"));
    }
    session_.expect(session_.program.state.Bpm == bpmBefore,
                    QStringLiteral("the tempo changed from input at the disabled strip"));
}

} // namespace tempolumen::test::monkey
