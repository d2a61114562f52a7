/*
 * Names a widget by the caption it draws, fetched through a function at each query so that a
 * changed caption is read at once.
 */
#include "toolkit/accessibility/accessible_text.h"

#include <QWidget>

namespace tempolumen::toolkit {

AccessibleText::AccessibleText(QWidget* widget, QAccessible::Role role,
                               std::function<QString()> caption)
    : QAccessibleWidget(widget, role), caption_(std::move(caption)) {}

QAccessible::Role AccessibleText::role() const {
    const QAccessible::Role stored = QAccessibleWidget::role();
    // Worked out at each query, since caption and children may change; a title bar keeps its role
    // even without a caption.
    if (stored == QAccessible::StaticText && caption_().isEmpty() && childCount() > 0) {
        return QAccessible::Pane;
    }
    return stored;
}

QString AccessibleText::text(QAccessible::Text t) const {
    if (t == QAccessible::Name) {
        const QString given = widget()->accessibleName();
        return given.isEmpty() ? caption_() : given;
    }
    return QAccessibleWidget::text(t);
}

} // namespace tempolumen::toolkit
