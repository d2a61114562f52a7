/*
 * Sets a widget's accessible description and, while accessibility is active, raises a change
 * event.
 */
#include "toolkit/accessibility/accessible_description.h"

#include <QAccessible>
#include <QWidget>

namespace tempolumen::toolkit {

void describeForAssistiveTechnology(QWidget* widget, const QString& description) {
    if (widget->accessibleDescription() == description) {
        return;
    }
    widget->setAccessibleDescription(description);
    if (QAccessible::isActive()) {
        // Comes after the setter, so a reader asking back gets the new text.
        QAccessibleEvent event(widget, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace tempolumen::toolkit
