#pragma once

#include <QAccessibleWidget>

#include <functional>

namespace tempolumen::toolkit {

// A control that shows a caption of its own drawing (a label, a panel, the caption bar): the
// caption is its name unless the window gave it a better one. A panel without a caption that
// holds other controls is a pane.
class AccessibleText : public QAccessibleWidget {
public:
    AccessibleText(QWidget* widget, QAccessible::Role role, std::function<QString()> caption);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;

private:
    std::function<QString()> caption_;
};

} // namespace tempolumen::toolkit
