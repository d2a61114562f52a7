#include "toolkit/accessibility/accessible_graphic.h"

namespace tempolumen::toolkit {

AccessibleGraphic::AccessibleGraphic(QWidget* widget, std::function<QString()> description)
    : QAccessibleWidget(widget, QAccessible::Graphic), description_(std::move(description)) {}

QString AccessibleGraphic::text(QAccessible::Text t) const {
    if (t == QAccessible::Description && description_) {
        const QString now = description_();
        if (!now.isEmpty()) {
            return now;
        }
    }
    return QAccessibleWidget::text(t);
}

} // namespace tempolumen::toolkit
