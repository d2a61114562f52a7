/*
 * Describes one pop-up menu entry to a screen reader by joining two objects: the item gives
 * caption, shortcut and mark, while the action gives visibility and enabled state and carries out
 * the press. Both are held through QPointer, so either may vanish while this interface lives, and
 * the methods check for that before they read. The menu is not stored but looked up from the
 * action on each call; window, parent, rectangle and focus all derive from it.
 */
#include "toolkit/accessibility/accessible_menu_item.h"

#include "toolkit/components/tmenuitem.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QWindow>

namespace tempolumen::toolkit {

AccessibleMenuItem::AccessibleMenuItem(TMenuItem* item, QAction* action)
    : item_(item), action_(action) {}

bool AccessibleMenuItem::isValid() const {
    return item_ != nullptr && action_ != nullptr;
}

QObject* AccessibleMenuItem::object() const {
    return action_.data();
}

QMenu* AccessibleMenuItem::menu() const {
    if (action_ == nullptr) {
        return nullptr;
    }
    // An action can be attached to other objects besides a menu, so these are skipped; the first
    // QMenu found counts as the one showing the entry.
    for (QObject* widget : action_->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(widget)) {
            return menu;
        }
    }
    return nullptr;
}

QWindow* AccessibleMenuItem::window() const {
    QMenu* shown = menu();
    return shown != nullptr ? shown->windowHandle() : nullptr;
}

QAccessibleInterface* AccessibleMenuItem::parent() const {
    QMenu* shown = menu();
    return shown != nullptr ? QAccessible::queryAccessibleInterface(shown) : nullptr;
}

QString AccessibleMenuItem::text(QAccessible::Text t) const {
    if (!isValid() || item_->isSeparator()) {
        return {};
    }
    switch (t) {
    case QAccessible::Name: {
        QString caption = item_->Caption();
        // "&&" is a literal "&"; a single one marks the mnemonic.
        caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        caption.remove('&');
        // The placeholder keeps literal ampersands out of the removal above: "Save && E&xit"
        // becomes "Save \x01 E&xit", then "Save \x01 Exit", and here "Save & Exit".
        caption.replace(QChar(1), '&');
        return caption;
    }
    case QAccessible::Accelerator:
        return item_->ShortCutText();
    case QAccessible::Description:
        // Qt's bridge passes no "checkable" on, so a reader says "checked" of a marked entry
        // and nothing of an unmarked one; this says that the entry could carry the mark.
        if (item_->Checked()) {
            // The checked state already says it; a description would repeat it.
            return {};
        }
        switch (item_->accessibleMark()) {
        case TMenuItem::AccessibleMark::Toggle:
            return QStringLiteral("not checked");
        case TMenuItem::AccessibleMark::Choice:
            return QStringLiteral("not selected");
        case TMenuItem::AccessibleMark::None:
            break;
        }
        return {};
    default:
        return {};
    }
}

QRect AccessibleMenuItem::rect() const {
    QMenu* shown = menu();
    if (shown == nullptr || action_ == nullptr) {
        return {};
    }
    // actionGeometry is relative to the menu, while accessibility rectangles are in screen
    // coordinates, so only the corner is mapped and the size stays.
    const QRect local = shown->actionGeometry(action_);
    return {shown->mapToGlobal(local.topLeft()), local.size()};
}

QAccessible::Role AccessibleMenuItem::role() const {
    // The validity test comes first because it guards the item; an entry whose item is gone still
    // answers as a menu item.
    return isValid() && item_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
}

QAccessible::State AccessibleMenuItem::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    QMenu* shown = menu();
    state.invisible = !action_->isVisible() || shown == nullptr || !shown->isVisible();
    state.disabled = !action_->isEnabled();
    // Unmarked, a toggle still is one: what it can carry counts, not what the menu draws.
    state.checkable =
        item_->Checked() || item_->accessibleMark() != TMenuItem::AccessibleMark::None;
    state.checked = item_->Checked();
    state.focusable = !item_->isSeparator();
    // The menu keeps the keyboard focus itself, so its active entry is what a reader must take as
    // focused.
    state.focused = shown != nullptr && shown->activeAction() == action_;
    state.hotTracked = state.focused;
    return state;
}

QStringList AccessibleMenuItem::actionNames() const {
    if (!isValid() || item_->isSeparator() || !action_->isEnabled()) {
        return {};
    }
    return {pressAction()};
}

void AccessibleMenuItem::doAction(const QString& actionName) {
    if (actionName != pressAction() || !isValid() || !action_->isEnabled()) {
        return;
    }
    if (QMenu* shown = menu(); shown != nullptr && shown->isVisible()) {
        shown->hide(); // choosing an item closes the menu, as a click does
    }
    action_->trigger();
}

QStringList AccessibleMenuItem::keyBindingsForAction(const QString& actionName) const {
    if (actionName != pressAction() || !isValid()) {
        return {};
    }
    QStringList keys;
    // Takes the raw caption, since the name from text() has lost its "&": "E&xit" yields Alt+X,
    // and a caption without a mnemonic yields an empty sequence.
    const QKeySequence mnemonic = QKeySequence::mnemonic(item_->Caption());
    if (!mnemonic.isEmpty()) {
        keys << mnemonic.toString(QKeySequence::NativeText);
    }
    if (!item_->ShortCutText().isEmpty()) {
        keys << item_->ShortCutText();
    }
    return keys;
}

} // namespace tempolumen::toolkit
