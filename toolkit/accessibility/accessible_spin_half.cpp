/*
 * Speaks for one arrow of a TSpinButton and takes its name, place and state from the pair. A press
 * calls the pair's step(), the same path the spin control uses. The pointer to the pair is
 * guarded, so once the pair is destroyed the half reports itself invalid and its queries give
 * empty answers.
 */
#include "toolkit/accessibility/accessible_spin_half.h"

#include <QWidget>

namespace tempolumen::toolkit {

AccessibleSpinHalf::AccessibleSpinHalf(TSpinButton* spin, TSpinButton::Half half)
    : spin_(spin), half_(half) {}

bool AccessibleSpinHalf::isValid() const {
    return spin_ != nullptr;
}

QWindow* AccessibleSpinHalf::window() const {
    // The handle belongs to the top-level window and is null until that has a native window.
    return spin_ != nullptr ? spin_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* AccessibleSpinHalf::parent() const {
    return spin_ != nullptr ? QAccessible::queryAccessibleInterface(spin_.data()) : nullptr;
}

QString AccessibleSpinHalf::text(QAccessible::Text t) const {
    if (t != QAccessible::Name || spin_ == nullptr) {
        return {};
    }
    const QString direction =
        half_ == TSpinButton::Half::Up ? QStringLiteral("up") : QStringLiteral("down");
    const QString pair = spin_->accessibleName();
    if (pair.isEmpty()) {
        // A pair named "Tempo" gives "Tempo up"; one without a name gives just "Up".
        return direction.at(0).toUpper() + direction.mid(1);
    }
    return pair + ' ' + direction;
}

QRect AccessibleSpinHalf::rect() const {
    if (spin_ == nullptr) {
        return {};
    }
    const QRect local = spin_->halfRect(half_);
    // Mapped from the pair's coordinates to the screen, as the half has no widget to ask.
    return {spin_->mapToGlobal(local.topLeft()), local.size()};
}

QAccessible::State AccessibleSpinHalf::state() const {
    QAccessible::State state;
    if (spin_ == nullptr) {
        state.invalid = true;
        return state;
    }
    // Compared with this half, so pressing one arrow does not show the other as pressed.
    state.pressed = spin_->pressedHalf() == half_;
    state.disabled = !spin_->isEnabled();
    state.invisible = !spin_->isVisible();
    return state;
}

QStringList AccessibleSpinHalf::actionNames() const {
    return {pressAction()};
}

void AccessibleSpinHalf::doAction(const QString& actionName) {
    if (actionName == pressAction() && spin_ != nullptr && spin_->isEnabled()) {
        spin_->step(half_);
    }
}

QStringList AccessibleSpinHalf::keyBindingsForAction(const QString& actionName) const {
    if (actionName != pressAction()) {
        return {};
    }
    return {half_ == TSpinButton::Half::Up ? QStringLiteral("Up") : QStringLiteral("Down")};
}

} // namespace tempolumen::toolkit
