/*
 * Describes a picture through an optional function, and announces changes when the
 * DescriptionWatch calls announceIfChanged.
 */
#include "toolkit/accessibility/accessible_graphic.h"

#include "toolkit/accessibility/description_watch.h"

#include <QWidget>

namespace tempolumen::toolkit {

AccessibleGraphic::AccessibleGraphic(QWidget* widget, std::function<QString()> description)
    : QAccessibleWidget(widget, QAccessible::Graphic), description_(std::move(description)) {
    if (description_) {
        // Read before the watch is joined, so the first check does not announce a description that
        // has not changed.
        announced_ = description_();
        DescriptionWatch::instance().add(this);
    }
}

AccessibleGraphic::~AccessibleGraphic() {
    // The watch keeps plain pointers, so the graphic must leave it before it goes.
    if (description_) {
        DescriptionWatch::instance().remove(this);
    }
}

QString AccessibleGraphic::text(QAccessible::Text t) const {
    if (t == QAccessible::Description && description_) {
        const QString now = description_();
        if (!now.isEmpty()) {
            return now;
        }
    }
    return QAccessibleWidget::text(t);
}

void AccessibleGraphic::announceIfChanged() {
    const QString now = description_();
    if (now == announced_ || !isValid()) {
        return;
    }
    // Stored before the event is sent, so a nested call finds nothing new.
    announced_ = now;
    QAccessibleEvent event(widget(), QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

} // namespace tempolumen::toolkit
