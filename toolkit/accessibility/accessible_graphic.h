#pragma once

#include <QAccessibleWidget>

#include <functional>

namespace tempolumen::toolkit {

// A picture or a figure: a graphic with the name the window gave it and a description of what
// it shows now (a lamp's colour). A figure whose description changes is announced through the
// DescriptionWatch, at its pace.
class AccessibleGraphic : public QAccessibleWidget {
public:
    AccessibleGraphic(QWidget* widget, std::function<QString()> description);
    ~AccessibleGraphic() override;
    AccessibleGraphic(const AccessibleGraphic&) = delete;
    AccessibleGraphic& operator=(const AccessibleGraphic&) = delete;

    QString text(QAccessible::Text t) const override;

    // Announces the description if it is not the one last announced (or first read).
    void announceIfChanged();

private:
    std::function<QString()> description_;
    QString announced_;
};

} // namespace tempolumen::toolkit
