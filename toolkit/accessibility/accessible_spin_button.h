#pragma once

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

#include <array>

namespace tempolumen::toolkit {

class TSpinButton;

// The arrow pair as a spin control: the value its window gives it, stepped by its two halves,
// which are buttons of their own ("<name> up", "<name> down").
class AccessibleSpinButton : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleSpinButton(TSpinButton* spin);
    ~AccessibleSpinButton() override;
    AccessibleSpinButton(const AccessibleSpinButton&) = delete;
    AccessibleSpinButton& operator=(const AccessibleSpinButton&) = delete;

    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    QVariant currentValue() const override;
    // Steps to the nearest step of the range, as that many clicks would; a value that is no
    // number, or a pair that is disabled, leaves the value as it is.
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    TSpinButton* spin() const;

    mutable std::array<QAccessible::Id, 2> halves_{};
};

} // namespace tempolumen::toolkit
