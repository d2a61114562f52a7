/*
 * Keeps a QMenu filled from the TMenuItem children. items() reads the child list afresh on each
 * call; loaded() walks it to give each item one entry in the menu, and IsShortCut() walks it to
 * find the item for a key, whether or not the menu is open.
 */
#include "toolkit/components/tpopupmenu.h"

#include "toolkit/components/tmenuitem.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

namespace tempolumen::toolkit {

TPopupMenu::TPopupMenu(QObject* parent) : QObject(parent), menu_(new QMenu) {}

TPopupMenu::~TPopupMenu() {
    // The menu was made without a parent, so it is deleted here. The entries belong to the items,
    // which QObject's destructor deletes afterwards.
    delete menu_;
}

std::vector<TMenuItem*> TPopupMenu::items() const {
    std::vector<TMenuItem*> result;
    for (QObject* child : children()) {
        if (auto* item = qobject_cast<TMenuItem*>(child)) {
            result.push_back(item);
        }
    }
    return result;
}

void TPopupMenu::loaded() {
    for (TMenuItem* item : items()) {
        // The item owns its entry, so that the entry leads back to it (for assistive technology).
        auto* action = new QAction(item);
        menu_->addAction(action);
        item->attach(action);
    }
}

void TPopupMenu::Popup(QPoint globalPosition) {
    menu_->popup(globalPosition);
}

bool TPopupMenu::isOpen() const {
    return menu_->isVisible();
}

bool TPopupMenu::IsShortCut(const QKeyEvent& event) {
    // Other modifiers are masked out: Ctrl+5 on the keypad, which adds KeypadModifier, still
    // matches Ctrl+5.
    constexpr Qt::KeyboardModifiers compared =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    const auto key = static_cast<Qt::Key>(event.key());
    const Qt::KeyboardModifiers state = event.modifiers() & compared;
    for (TMenuItem* item : items()) {
        const auto shortcut = item->shortcut();
        if (shortcut && shortcut->key() == key &&
            (shortcut->keyboardModifiers() & compared) == state) {
            item->Click();
            return true;
        }
    }
    return false;
}

} // namespace tempolumen::toolkit
