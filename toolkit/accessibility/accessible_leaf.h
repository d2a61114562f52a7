#pragma once

#include <QAccessibleInterface>

namespace tempolumen::toolkit {

// An interface without children and without a text of its own to set, that can be pressed: an
// entry of a menu, a half of the arrow pair. What is left to it is what it is and where.
class AccessibleLeaf : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    void* interface_cast(QAccessible::InterfaceType t) override;
};

} // namespace tempolumen::toolkit
