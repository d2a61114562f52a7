/*
 * Gives the strip its keyboard input: single random keys, a key held down with auto-repeat, and
 * long runs of one tempo key. They all reach the strip through keyToStrip, which asks the model
 * for the key's effect, moves the model on, sends the key and checks how often the about dialog
 * came up. While the menu is open a single key goes to MenuInputs instead, and the two longer
 * inputs fall back to advanceInput.
 */
#include "tests/ui/monkey/key_inputs.h"

#include "tests/ui/monkey/describe.h"
#include "tests/ui/monkey/key_sender.h"
#include "tests/ui/monkey/menu_inputs.h"
#include "tests/ui/monkey/session.h"
#include "toolkit/components/tpopupmenu.h"
#include "toolkit/components/tspinbutton.h"
#include "ui/about_dialog/tabouttrelvane.h"
#include "ui/main_window/tform1.h"

#include <QWindow>

namespace tempolumen::test::monkey {

std::vector<Weighted> KeyInputs::mix() {
    return {
        {240, "key", [this] { keyInput(); }},
        {8, "key auto-repeat", [this] { autoRepeatInput(); }},
        {2, "tempo key run", [this] { tempoKeyRun(); }},
    };
}

void KeyInputs::tempoKeyRun() {
    ui::TForm1& form = session_.form;
    Dice& dice = session_.dice;
    // The strip must have the keyboard at the start, and the loop below asks again before every
    // press, because what a press sets off can take the keyboard away.
    if (session_.keyboardWindow() != form.windowHandle() || form.PopupMenu1->isOpen()) {
        session_.advanceInput();
        return;
    }
    struct TempoKey {
        int code;
        Qt::KeyboardModifiers mods;
    };
    static const TempoKey down[] = {{Qt::Key_Down, {}}, {Qt::Key_X, Qt::ControlModifier}};
    static const TempoKey up[] = {
        {Qt::Key_Up, {}}, {Qt::Key_Space, {}}, {Qt::Key_Y, Qt::ControlModifier}};
    // The direction is thrown first, so down and up are equally likely although the lists differ
    // in length: a given down key has a chance of 25%, a given up key about 17%.
    const TempoKey key = dice.percent(50) ? down[dice.below(2)] : up[dice.below(3)];
    // From anywhere, the longest runs cross the whole range and press on at the bound.
    const int presses = dice.between(5, 170);
    session_.note(QStringLiteral("key %1 pressed %2 times")
                      .arg(describeKey(key.code, key.mods))
                      .arg(presses));
    for (int i = 0;
         i < presses && !session_.log.failed() && session_.keyboardWindow() == form.windowHandle();
         ++i) {
        // The first press is covered by the note above, so only the later ones move the clock on
        // and add a note.
        if (i > 0) {
            session_.advance(dice.between(1, 90));
            session_.note(QStringLiteral("key %1 again").arg(describeKey(key.code, key.mods)));
        }
        keyToStrip(key.code, key.mods, false, true);
        // Checked after each press and not just at the end, so that a difference shows at the
        // press that made it and the loop stops there.
        session_.invariants.afterInput(session_.mouse.held());
    }
}

void KeyInputs::randomKey(int& code, Qt::KeyboardModifiers& mods) {
    Dice& dice = session_.dice;
    // Of 100 rolls, 25 give tempo keys, 12 X or Y, 13 letters, 30 function keys, 15 Escape,
    // Return, Enter or Tab, and 5 the rest. The bounds must rise down the chain: 24 is still a
    // tempo key, 25 is X or Y.
    const int roll = dice.below(100);
    if (roll < 25) {
        // Down as often as the two keys that step up, so the tempo does not drift to the top.
        const int keys[] = {Qt::Key_Up, Qt::Key_Space, Qt::Key_Down, Qt::Key_Down};
        code = keys[dice.below(4)];
        mods = dice.modifiers(40);
    } else if (roll < 37) {
        code = dice.percent(50) ? Qt::Key_X : Qt::Key_Y;
        // X and Y step the tempo with Ctrl, so that is the usual throw; the remaining quarter
        // tries them with other modifiers or none.
        mods = dice.percent(75) ? Qt::ControlModifier : dice.modifiers(90);
    } else if (roll < 50) {
        code = dice.letter();
        mods = dice.modifiers(50);
    } else if (roll < 80) {
        // Qt numbers the function keys in sequence, so a throw of 0 gives F1 and 11 gives F12.
        code = Qt::Key_F1 + dice.below(12);
        mods = dice.modifiers(50);
    } else if (roll < 95) {
        const int keys[] = {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab};
        code = keys[dice.below(4)];
        mods = dice.modifiers(30);
    } else {
        const int keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home,
                            Qt::Key_0,    Qt::Key_5,     Qt::Key_Space};
        code = keys[dice.below(6)];
        // Space is in this list for the sake of Alt+Space, the usual key for a window's system
        // menu.
        mods = code == Qt::Key_Space ? Qt::AltModifier : dice.modifiers(30);
    }
    // Qt reports Tab with Shift as Key_Backtab, with Shift still set, so the pair is turned into
    // what a keyboard would send.
    if (code == Qt::Key_Tab && (mods & Qt::ShiftModifier)) {
        code = Qt::Key_Backtab;
    }
    // Quitting waits for the end of the run.
    const Qt::KeyboardModifiers state = mods & ShiftCtrlAlt;
    // Adding Shift makes another key of it without a new throw: F12 becomes Shift+F12. Other
    // states pass as thrown, Ctrl+F12 for one.
    if (!session_.quitting && ((code == Qt::Key_F12 && state == Qt::NoModifier) ||
                               (code == Qt::Key_F4 && state == Qt::AltModifier))) {
        mods |= Qt::ShiftModifier;
    }
}

void KeyInputs::keyInput() {
    int code = 0;
    Qt::KeyboardModifiers mods;
    // Thrown before the window is looked at, so the same throws are used up whether the strip is
    // minimised, the menu is open or neither.
    randomKey(code, mods);
    QWindow* window = session_.keyboardWindow();
    if (window == nullptr) {
        session_.note(QStringLiteral("key %1 while the strip is minimised (goes elsewhere)")
                          .arg(describeKey(code, mods)));
        return;
    }
    if (session_.form.PopupMenu1->isOpen()) {
        menu_.menuKey(code, mods);
        return;
    }
    session_.note(QStringLiteral("key %1").arg(describeKey(code, mods)));
    keyToStrip(code, mods, false, true);
}

void KeyInputs::keyToStrip(int code, Qt::KeyboardModifiers mods, bool autorep, bool release) {
    ui::TForm1& form = session_.form;
    Model& model = session_.model;
    // A key that ownMoveTakes claims gets the default effect in place of the one the model would
    // give.
    const KeyEffect effect =
        Session::ownMoveTakes(form, code, mods) ? KeyEffect{} : model.effectOf(code, mods);
    const bool spinFocused = form.focusWidget() == form.SpinButton1;
    session_.expect(spinFocused,
                    QStringLiteral("the arrow buttons do not have the keyboard focus"));
    const int showingsBefore = session_.showings;
    // The model moves before the key is sent, because a modal dialog opened by the key runs its
    // loop inside sendKey, and the model must already expect it by then.
    if (effect.item != nullptr) {
        model.choose(effect.item);
    } else if (effect.close) {
        model.close();
    } else if (!effect.systemMenu) {
        model.tempo(effect.tempo);
    }
    // Kept in a local, since the dialog can have come and gone by the time sendKey returns.
    const bool dialogExpected = model.dialogUp;
    sendKey(form.windowHandle(), code, mods, autorep, release);
    if (effect.item == form.About1 || effect.item == form.stp) {
        session_.expect(session_.showings == showingsBefore + (dialogExpected ? 1 : 0),
                        QStringLiteral("%1 showed the about dialog %2 times")
                            .arg(describeKey(code, mods))
                            .arg(session_.showings - showingsBefore));
    } else if (!effect.systemMenu) {
        session_.expect(session_.showings == showingsBefore,
                        QStringLiteral("%1 showed the about dialog").arg(describeKey(code, mods)));
    }
}

void KeyInputs::autoRepeatInput() {
    ui::TForm1& form = session_.form;
    Dice& dice = session_.dice;
    QWindow* window = session_.keyboardWindow();
    if (window == nullptr || form.PopupMenu1->isOpen() || session_.about.isVisible()) {
        session_.advanceInput();
        return;
    }
    const int keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Space, Qt::Key_Y,
                        Qt::Key_X,  Qt::Key_A,    Qt::Key_F3};
    const int code = keys[dice.below(7)];
    const Qt::KeyboardModifiers mods =
        (code == Qt::Key_X || code == Qt::Key_Y) ? Qt::ControlModifier : dice.modifiers(20);
    const int repeats = dice.between(2, 25);
    session_.note(
        QStringLiteral("key %1 held for %2 repeats").arg(describeKey(code, mods)).arg(repeats));
    // Pressed without a release. The repeats are further presses marked as auto-repeat, and the
    // single release follows the loop.
    keyToStrip(code, mods, false, false);
    for (int i = 0;
         i < repeats && !session_.log.failed() && session_.keyboardWindow() == form.windowHandle();
         ++i) {
        session_.advance(dice.between(25, 40));
        // Checked here after the clock has moved and again after the repeat, which tells a
        // difference made by time from one made by the key.
        session_.invariants.afterInput(session_.mouse.held());
        session_.note(QStringLiteral("auto-repeat of %1").arg(describeKey(code, mods)));
        keyToStrip(code, mods, true, false);
        session_.invariants.afterInput(session_.mouse.held());
    }
    // Sent even when the loop stopped early, so that the key does not stay down into the next
    // input.
    sendKeyEvent(form.windowHandle(), QEvent::KeyRelease, code, mods, false);
}

} // namespace tempolumen::test::monkey
