#pragma once

#include "toolkit/accessibility/accessible_leaf.h"
#include "toolkit/components/tspinbutton.h"

#include <QPointer>

namespace tempolumen::toolkit {

// One half of the arrow pair, a button inside the spin control; it has no widget of its own.
class AccessibleSpinHalf : public AccessibleLeaf {
public:
    AccessibleSpinHalf(TSpinButton* spin, TSpinButton::Half half);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;

    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QPointer<TSpinButton> spin_;
    TSpinButton::Half half_;
};

} // namespace tempolumen::toolkit
