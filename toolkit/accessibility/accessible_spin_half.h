#pragma once

#include "toolkit/components/tspinbutton.h"

#include <QAccessibleInterface>
#include <QPointer>

namespace tempolumen::toolkit {

// One half of the arrow pair, a button inside the spin control; it has no widget of its own.
class AccessibleSpinHalf : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessibleSpinHalf(TSpinButton* spin, TSpinButton::Half half);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QPointer<TSpinButton> spin_;
    TSpinButton::Half half_;
};

} // namespace tempolumen::toolkit
