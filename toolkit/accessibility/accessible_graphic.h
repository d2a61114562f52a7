#pragma once

#include <QAccessibleWidget>

#include <functional>

namespace tempolumen::toolkit {

// A picture or a figure: a graphic with the name the window gave it and a description of what
// it shows now (a lamp's colour).
class AccessibleGraphic : public QAccessibleWidget {
public:
    AccessibleGraphic(QWidget* widget, std::function<QString()> description);

    QString text(QAccessible::Text t) const override;

private:
    std::function<QString()> description_;
};

} // namespace tempolumen::toolkit
