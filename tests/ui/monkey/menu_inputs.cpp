/*
 * Works the strip's popup menu: opens it with a right press, sends keys and clicks into it,
 * presses beside it, and triggers its commands directly. While the menu is open, preempt claims
 * about two in three of the turns that reach it, and the others go on to the remaining families or
 * the main mix. The model is told of a choice before the program can act on it, and for clicks and
 * commands the showings of the about dialog are then counted against what the model expected.
 */
#include "tests/ui/monkey/menu_inputs.h"

#include "tests/ui/monkey/describe.h"
#include "tests/ui/monkey/key_sender.h"
#include "tests/ui/monkey/session.h"
#include "toolkit/components/tmenuitem.h"
#include "toolkit/components/tpopupmenu.h"
#include "ui/main_window/tform1.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QStyle>

#include <algorithm>
#include <iterator>

namespace tempolumen::test::monkey {

using toolkit::TMenuItem;

bool MenuInputs::preempt() {
    // The dice are thrown only with the menu open, so a closed menu uses up no throw.
    if (session_.form.PopupMenu1->isOpen() && session_.dice.percent(65)) {
        session_.kind = "into the open menu";
        intoOpenMenu();
        return true;
    }
    return false;
}

std::vector<Weighted> MenuInputs::mix() {
    return {
        {60, "right press", [this] { rightPressInput(); }},
        {80, "menu command", [this] { commandInput(); }},
    };
}

// Return (and Space, where the style says so) chooses the item the menu shows highlighted, a
// letter the one item whose mnemonic it is.
TMenuItem* MenuInputs::choiceFor(int code, Qt::KeyboardModifiers mods, bool& known) const {
    QMenu* menu = session_.form.PopupMenu1->menu();
    // Tells the two meanings of a null result apart. It stays true when the key chooses nothing,
    // and turns false only when the highlighted action belongs to no item or to a separator, so
    // that the outcome cannot be foretold.
    known = true;
    const bool spaceChooses =
        menu->style()->styleHint(QStyle::SH_Menu_SpaceActivatesItem, nullptr, menu) != 0;
    if (code == Qt::Key_Return || code == Qt::Key_Enter ||
        (code == Qt::Key_Space && spaceChooses)) {
        QAction* active = menu->activeAction();
        if (active == nullptr) {
            return nullptr; // it highlights the first item
        }
        TMenuItem* item = itemOf(active);
        known = item != nullptr && !item->isSeparator();
        return known ? item : nullptr;
    }
    static const int navigation[] = {Qt::Key_Up,   Qt::Key_Down,  Qt::Key_Tab,    Qt::Key_Backtab,
                                     Qt::Key_Home, Qt::Key_End,   Qt::Key_PageUp, Qt::Key_PageDown,
                                     Qt::Key_Left, Qt::Key_Right, Qt::Key_Escape};
    // These keys move the highlight or close the menu. They are sorted out before the mnemonics,
    // so they choose nothing whatever their modifiers.
    if (std::find(std::begin(navigation), std::end(navigation), code) != std::end(navigation)) {
        return nullptr;
    }
    const QString text = textFor(code, mods);
    // A mnemonic needs a single character of text and at most one modifier, Alt or Shift. Alt+R
    // can be one; Ctrl+R and Shift+Alt+R cannot.
    if ((mods != Qt::NoModifier && mods != Qt::AltModifier && mods != Qt::ShiftModifier) ||
        text.size() != 1) {
        return nullptr;
    }
    TMenuItem* match = nullptr;
    int matches = 0;
    for (TMenuItem* item : session_.form.PopupMenu1->items()) {
        const QString caption = item->Caption();
        // The mnemonic is the character after the first ampersand, compared without regard to
        // case: a caption "&Red" has amp 0 and answers to R. The size test covers an ampersand at
        // the end, with nothing behind it to read.
        const auto amp = caption.indexOf(QLatin1Char('&'));
        if (amp >= 0 && amp + 1 < caption.size() &&
            caption[amp + 1].toUpper() == text[0].toUpper()) {
            match = item;
            ++matches;
        }
    }
    return matches == 1 ? match : nullptr; // a shared letter only moves the highlight
}

// Null for an action that belongs to none of the popup's items, which choiceFor passes on as an
// unknown choice.
TMenuItem* MenuInputs::itemOf(const QAction* action) const {
    for (TMenuItem* item : session_.form.PopupMenu1->items()) {
        if (item->action() == action) {
            return item;
        }
    }
    return nullptr;
}

void MenuInputs::menuKey(int code, Qt::KeyboardModifiers mods) {
    QMenu* menu = session_.form.PopupMenu1->menu();
    bool known = true;
    // Worked out before the key is sent, because the answer depends on the highlight, and the key
    // can move that or close the menu.
    TMenuItem* choice = choiceFor(code, mods, known);
    // The Quit item stays out of reach until the end, and the driver gives no key whose
    // choice it cannot tell.
    if (!known || (!session_.quitting && choice == session_.form.Quit1)) {
        // Up replaces the refused key because it only moves the highlight, so no choice is
        // expected of it. The modifiers stay as thrown.
        code = Qt::Key_Up;
        choice = nullptr;
    }
    session_.note(QStringLiteral("key %1 into the open menu").arg(describeKey(code, mods)));
    session_.chooseFromMenu(choice);
    sendKey(menu->windowHandle(), code, mods);
}

void MenuInputs::intoOpenMenu() {
    QMenu* menu = session_.form.PopupMenu1->menu();
    // Of 100 rolls, 20 give Escape, 20 another key, 30 a click on an item, 15 a press beside the
    // menu and 15 a command triggered directly.
    const int roll = session_.dice.below(100);
    if (roll < 20) {
        session_.note(QStringLiteral("Escape into the open menu"));
        sendKey(menu->windowHandle(), Qt::Key_Escape, {});
        session_.expect(!session_.form.PopupMenu1->isOpen(),
                        QStringLiteral("Escape did not close the menu"));
    } else if (roll < 40) {
        const int keys[] = {Qt::Key_Down, Qt::Key_Up, Qt::Key_Return, Qt::Key_Space,
                            Qt::Key_R,    Qt::Key_G,  Qt::Key_Y,      Qt::Key_B,
                            Qt::Key_A,    Qt::Key_C,  Qt::Key_W,      Qt::Key_S,
                            Qt::Key_M,    Qt::Key_Q,  Qt::Key_F5,     Qt::Key_Tab};
        menuKey(keys[session_.dice.below(16)], session_.dice.modifiers(20));
    } else if (roll < 70) {
        clickItem();
    } else if (roll < 85) {
        pressBeside();
    } else {
        commandInput();
    }
}

// Separators are left out because they have nothing to trigger. Both callers throw below(size),
// which divides by the size, so the menu must have at least one item that passes here.
std::vector<TMenuItem*> MenuInputs::commandItems() const {
    std::vector<TMenuItem*> items;
    for (TMenuItem* item : session_.form.PopupMenu1->items()) {
        if (!item->isSeparator() && (session_.quitting || item != session_.form.Quit1)) {
            items.push_back(item);
        }
    }
    return items;
}

void MenuInputs::clickItem() {
    ui::TForm1& form = session_.form;
    Dice& dice = session_.dice;
    MouseSender& mouse = session_.mouse;
    QMenu* menu = form.PopupMenu1->menu();
    const std::vector<TMenuItem*> items = commandItems();
    TMenuItem* item = items[static_cast<std::size_t>(dice.below(static_cast<int>(items.size())))];
    const QRect box = menu->actionGeometry(item->action());
    // Halfway down the item, so that the point cannot land on a neighbour, and across it anywhere
    // but the outermost columns: a box from 0 to 99 gives an x from 1 to 98.
    const QPoint at =
        menu->mapToGlobal(QPoint(dice.between(box.left() + 1, box.right() - 1), box.center().y()));
    session_.note(QStringLiteral("click %1 in the open menu at %2")
                      .arg(item->objectName(), describePoint(at)));
    const int showingsBefore = session_.showings;
    // A button still down from before is let go beside the menu, where it chooses nothing;
    // the menu may close on that, and then the click is not made.
    mouse.releaseAll(MouseSender::beside(menu));
    // Asked again after the press, since either event can close the menu. If it is closed by then,
    // the model hears of no choice and dialogExpected stays false, so the dialog must not have
    // shown.
    if (form.PopupMenu1->isOpen()) {
        mouse.send(QEvent::MouseButtonPress, Qt::LeftButton, at);
        QCoreApplication::processEvents();
    }
    bool dialogExpected = false;
    if (form.PopupMenu1->isOpen()) {
        // The model is told after the press but before mouse.chooses, because a menu item is
        // triggered on the release and the dialog it may open is answered before that call
        // returns.
        session_.chooseFromMenu(item);
        dialogExpected = session_.model.dialogUp;
        mouse.chooses(at);
    }
    session_.expect(!form.PopupMenu1->isOpen(),
                    QStringLiteral("the menu stayed open after a click on an item"));
    if (item == form.About1 || item == form.stp) {
        session_.expect(session_.showings == showingsBefore + (dialogExpected ? 1 : 0),
                        QStringLiteral("%1 showed the about dialog %2 times")
                            .arg(item->objectName())
                            .arg(session_.showings - showingsBefore));
    }
}

void MenuInputs::pressBeside() {
    Dice& dice = session_.dice;
    MouseSender& mouse = session_.mouse;
    QMenu* menu = session_.form.PopupMenu1->menu();
    const QRect box = menu->geometry();
    QPoint at;
    switch (dice.below(3)) {
    case 0:
        at = session_.randomStripPoint();
        break;
    case 1:
        // topRight is still the menu's last column, as QRect counts its right edge inside, so at
        // least 1 is added. A menu from x 100 to 199 gives points from 200 to 259.
        at = box.topRight() + QPoint(dice.between(1, 60), dice.between(0, box.height()));
        break;
    default:
        at = QPoint(dice.between(0, 200), dice.between(0, 40)); // off every window
        break;
    }
    // A point on the strip or near the screen's corner can lie under the menu, where a press could
    // choose an item. It is moved to 5 pixels below the menu's bottom row.
    if (box.contains(at)) {
        at = box.bottomLeft() + QPoint(0, 5);
    }
    // The second throw is made only when the first misses and splits the remaining 40%, so left
    // comes 60 times in 100, right 28 and middle 12.
    const Qt::MouseButton button =
        dice.percent(60) ? Qt::LeftButton : (dice.percent(70) ? Qt::RightButton : Qt::MiddleButton);
    session_.note(QStringLiteral("%1 press beside the open menu at %2")
                      .arg(describeButton(button), describePoint(at)));
    // A button that is already down cannot be pressed again, so it is let go first at the same
    // point.
    if (mouse.held() & button) {
        mouse.send(QEvent::MouseButtonRelease, button, at);
        QCoreApplication::processEvents(); // no hand is faster than the event loop
    }
    mouse.send(QEvent::MouseButtonPress, button, at);
}

// As if chosen: the menu closes first.
void MenuInputs::commandInput() {
    ui::TForm1& form = session_.form;
    const std::vector<TMenuItem*> items = commandItems();
    TMenuItem* item =
        items[static_cast<std::size_t>(session_.dice.below(static_cast<int>(items.size())))];
    session_.note(QStringLiteral("menu command %1").arg(item->objectName()));
    if (form.PopupMenu1->isOpen()) {
        form.PopupMenu1->menu()->hide();
    }
    const int showingsBefore = session_.showings;
    session_.chooseFromMenu(item);
    // Read between the two calls: chooseFromMenu has set what to expect, and once trigger returns
    // the dialog may already have been shown and dismissed.
    const bool dialogExpected = session_.model.dialogUp;
    item->action()->trigger();
    session_.expect(session_.showings == showingsBefore + (dialogExpected ? 1 : 0),
                    QStringLiteral("%1 showed the about dialog %2 times")
                        .arg(item->objectName())
                        .arg(session_.showings - showingsBefore));
}

// Wherever it lands on the strip.
void MenuInputs::rightPressInput() {
    ui::TForm1& form = session_.form;
    MouseSender& mouse = session_.mouse;
    const QPoint at = MouseSender::onScreen(session_.randomStripPoint());
    // With the right button still down from an earlier input, this turn can only let it go, and no
    // opening is expected.
    if (mouse.held() & Qt::RightButton) {
        session_.note(QStringLiteral("right release at %1").arg(describePoint(at)));
        mouse.send(QEvent::MouseButtonRelease, Qt::RightButton, at);
        return;
    }
    // With a button already down the press goes where that one went.
    const bool opens = mouse.stripTakesPointer() && !form.PopupMenu1->isOpen() &&
                       mouse.held() == Qt::NoButton && mouse.windowUnder(at) == form.windowHandle();
    session_.note(QStringLiteral("right press at %1").arg(describePoint(at)));
    mouse.send(QEvent::MouseButtonPress, Qt::RightButton, at);
    // `opens` was settled before the press, which changes the held buttons and the menu it was
    // worked out from. Where it is false, nothing is claimed here about the menu.
    if (opens) {
        ++session_.menuOpenings;
        session_.expect(form.PopupMenu1->isOpen(),
                        QStringLiteral("a right press on the strip did not open the menu"));
    }
    // In the other 30% the button stays down, which is how a later turn comes to take the release
    // branch above.
    if (session_.dice.percent(70)) {
        QCoreApplication::processEvents();
        session_.note(QStringLiteral("right release at %1").arg(describePoint(at)));
        mouse.send(QEvent::MouseButtonRelease, Qt::RightButton, at);
    }
}

} // namespace tempolumen::test::monkey
