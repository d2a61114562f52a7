#pragma once

#include "toolkit/accessibility/accessible_leaf.h"

#include <QPointer>

class QAction;
class QMenu;

namespace tempolumen::toolkit {

class TMenuItem;

// An entry of a pop-up menu as its item describes it: the caption without the mnemonic's "&"
// as its name, the check mark, and the function key as its shortcut. (The menu's own entry
// would read the caption and the shortcut column as one name.) Every entry is a menu item, an
// entry that can carry a mark too: the menu counts only menu items and separators among its
// children, and a reader skips an entry that its menu does not count.
class AccessibleMenuItem : public AccessibleLeaf {
public:
    AccessibleMenuItem(TMenuItem* item, QAction* action);

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;

    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QMenu* menu() const;

    QPointer<TMenuItem> item_;
    QPointer<QAction> action_;
};

} // namespace tempolumen::toolkit
