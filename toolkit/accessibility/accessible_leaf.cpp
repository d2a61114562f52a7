/*
 * Hands out the action interface on request, cast to the right base before becoming void*.
 */
#include "toolkit/accessibility/accessible_leaf.h"

namespace tempolumen::toolkit {

void* AccessibleLeaf::interface_cast(QAccessible::InterfaceType t) {
    if (t == QAccessible::ActionInterface) {
        return static_cast<QAccessibleActionInterface*>(this);
    }
    return nullptr;
}

} // namespace tempolumen::toolkit
