/*
 * Presents a TSpinButton as a spin box with a value, a range and two child buttons. Reads come
 * straight from the component, and changes go through its step(), from setCurrentValue as well as
 * from the actions. The halves have no widgets, so child() creates their interfaces when first
 * asked and registers them with Qt; halves_ keeps the ids, with 0 for a half not yet created.
 */
#include "toolkit/accessibility/accessible_spin_button.h"

#include "toolkit/accessibility/accessible_spin_half.h"
#include "toolkit/components/tspinbutton.h"

#include <algorithm>
#include <cmath>

namespace tempolumen::toolkit {
namespace {

// The order sets the child indexes: 0 is Up and 1 is Down, which childAt relies on.
constexpr std::array<TSpinButton::Half, 2> Halves = {TSpinButton::Half::Up,
                                                     TSpinButton::Half::Down};

} // namespace

AccessibleSpinButton::AccessibleSpinButton(TSpinButton* spin)
    : QAccessibleWidget(spin, QAccessible::SpinBox) {}

AccessibleSpinButton::~AccessibleSpinButton() {
    // Qt drops an interface along with its object, but a half reports no object, so its interface
    // has to be deleted here.
    for (const QAccessible::Id id : halves_) {
        if (id != 0) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }
}

TSpinButton* AccessibleSpinButton::spin() const {
    return static_cast<TSpinButton*>(widget());
}

QString AccessibleSpinButton::text(QAccessible::Text t) const {
    if (t == QAccessible::Value) {
        return QString::number(spin()->accessibleValue());
    }
    return QAccessibleWidget::text(t);
}

void* AccessibleSpinButton::interface_cast(QAccessible::InterfaceType t) {
    if (t == QAccessible::ValueInterface) {
        // The value interface is a second base at its own address, so the cast must come before
        // the pointer turns into void*.
        return static_cast<QAccessibleValueInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(t);
}

int AccessibleSpinButton::childCount() const {
    return static_cast<int>(Halves.size());
}

QAccessibleInterface* AccessibleSpinButton::child(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    // A reference, so that the new id lands in halves_ and the next call returns the same
    // interface.
    QAccessible::Id& id = halves_[static_cast<std::size_t>(index)];
    if (id == 0) {
        id = QAccessible::registerAccessibleInterface(
            new AccessibleSpinHalf(spin(), Halves[static_cast<std::size_t>(index)]));
    }
    return QAccessible::accessibleInterface(id);
}

int AccessibleSpinButton::indexOfChild(const QAccessibleInterface* child) const {
    for (int i = 0; i < childCount(); ++i) {
        const QAccessible::Id id = halves_[static_cast<std::size_t>(i)];
        if (id != 0 && QAccessible::accessibleInterface(id) == child) {
            return i;
        }
    }
    return -1;
}

QAccessibleInterface* AccessibleSpinButton::childAt(int x, int y) const {
    // The point arrives in screen coordinates, while halfAt works in those of the widget.
    const QPoint local = spin()->mapFromGlobal(QPoint(x, y));
    const TSpinButton::Half half = spin()->halfAt(local);
    if (half == TSpinButton::Half::None) {
        return nullptr;
    }
    return child(half == TSpinButton::Half::Up ? 0 : 1);
}

QVariant AccessibleSpinButton::currentValue() const {
    return spin()->accessibleValue();
}

void AccessibleSpinButton::setCurrentValue(const QVariant& value) {
    TSpinButton* pair = spin();
    bool isNumber = false;
    const double wanted = value.toDouble(&isNumber);
    if (!isNumber || !std::isfinite(wanted) || !pair->isEnabled()) {
        return; // refused: the value stays as it was, and reads so
    }
    const int minimum = pair->accessibleMinimum();
    const int maximum = pair->accessibleMaximum();
    const int stepSize = pair->accessibleStep();
    // A step of zero would divide by zero below, and std::clamp requires bounds in order.
    if (stepSize <= 0 || maximum < minimum) {
        return;
    }
    // The nearest step within the bounds; a value half-way goes to the even step, as the
    // program rounds everywhere.
    const double steps =
        std::nearbyint((std::clamp(wanted, double(minimum), double(maximum)) - minimum) / stepSize);
    int target = minimum + static_cast<int>(steps) * stepSize;
    // Rounding can pass the maximum when the range is no multiple of the step. From 0 to 11 by 4,
    // a wanted 11 is 2.75 steps, rounded to 3, which gives 12; one step back gives 8.
    if (target > maximum) {
        target -= stepSize;
    }
    // Click by click, through the window's own handlers, so that whatever follows a click (the
    // timer, the readout) follows here too; a step the window does not take ends it, and no
    // more clicks than the range holds are made.
    for (int left = (maximum - minimum) / stepSize + 1;
         left > 0 && pair->accessibleValue() != target; --left) {
        // Kept to notice a click that changed nothing. For 0 to 11 by 4 the limit is 11 / 4 + 1 =
        // 3 clicks, which also ends a run where the value keeps jumping over the target.
        const int before = pair->accessibleValue();
        pair->step(target > before ? TSpinButton::Half::Up : TSpinButton::Half::Down);
        if (pair->accessibleValue() == before) {
            break;
        }
    }
}

QVariant AccessibleSpinButton::maximumValue() const {
    return spin()->accessibleMaximum();
}

QVariant AccessibleSpinButton::minimumValue() const {
    return spin()->accessibleMinimum();
}

QVariant AccessibleSpinButton::minimumStepSize() const {
    return spin()->accessibleStep();
}

QStringList AccessibleSpinButton::actionNames() const {
    // Qt's own actions for the widget stay on offer; doAction passes them on to the base class.
    return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
}

void AccessibleSpinButton::doAction(const QString& actionName) {
    // A disabled pair refuses every action, those of the base class included.
    if (!spin()->isEnabled()) {
        return;
    }
    if (actionName == increaseAction()) {
        spin()->step(TSpinButton::Half::Up);
    } else if (actionName == decreaseAction()) {
        spin()->step(TSpinButton::Half::Down);
    } else {
        QAccessibleWidget::doAction(actionName);
    }
}

} // namespace tempolumen::toolkit
