#pragma once

#include <QAccessibleWidget>

namespace tempolumen::toolkit {

class TForm;

// A window as assistive technology sees it: the main window is a window named with the
// application's title (its caption is a banner, not a name); every other window, with its
// dialog frame, is a dialog named by its caption.
class AccessibleForm : public QAccessibleWidget {
public:
    explicit AccessibleForm(TForm* form);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

private:
    TForm* form() const;
    bool isMainWindow() const;
};

} // namespace tempolumen::toolkit
