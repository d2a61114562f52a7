#include "toolkit/components/tmenuitem.h"

#include "toolkit/base/errors.h"

#include <QAccessible>
#include <QAction>
#include <QKeySequence>

namespace tempolumen::toolkit {

TMenuItem::TMenuItem(QObject* parent) : QObject(parent) {}

void TMenuItem::setCaption(const QString& caption) {
    caption_ = caption;
    syncAction();
}

void TMenuItem::setChecked(bool checked) {
    const bool changed = checked != checked_;
    checked_ = checked;
    syncAction();
    if (changed && action_ != nullptr && QAccessible::isActive()) {
        // A reader keeps what it was told of the entry, the menu closed or not.
        QAccessible::State state;
        state.checked = true;
        QAccessibleStateChangeEvent event(action_, state);
        QAccessible::updateAccessibility(&event);
    }
}

void TMenuItem::setShortCutText(const QString& text) {
    const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown) {
        throw DescriptionError(QStringLiteral("unknown shortcut \"%1\"").arg(text));
    }
    shortCutText_ = text;
    shortcut_ = sequence[0];
    syncAction();
}

void TMenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    syncAction();
}

void TMenuItem::setVisible(bool visible) {
    visible_ = visible;
    syncAction();
}

void TMenuItem::Click() {
    emitEvent([this] { emit OnClick(this); });
}

void TMenuItem::attach(QAction* action) {
    action_ = action;
    connect(action_, &QAction::triggered, this, [this] {
        syncAction(); // undo the toggle the action made on its own
        Click();
    });
    syncAction();
}

void TMenuItem::syncAction() {
    if (action_ == nullptr) {
        return;
    }
    action_->setSeparator(isSeparator());
    // The shortcut text stands after a tab, in the menu's shortcut column; the key itself is
    // matched by the window, not by the action.
    if (isSeparator()) {
        action_->setText(QString()); // a plain line, no "-" label
    } else {
        action_->setText(shortCutText_.isEmpty() ? caption_ : caption_ + '\t' + shortCutText_);
    }
    action_->setCheckable(checked_);
    action_->setChecked(checked_);
    action_->setEnabled(enabled_);
    action_->setVisible(visible_);
}

} // namespace tempolumen::toolkit
