#pragma once

#include "toolkit/base/events.h"

#include <QKeyCombination>
#include <QObject>
#include <QString>

class QAction;

namespace tempolumen::toolkit {

// One entry of a pop-up menu. A caption of "-" makes it a separator. Its check mark is state
// that only handlers change: choosing the item never toggles it by itself.
class TMenuItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(bool Checked READ Checked WRITE setChecked)
    Q_PROPERTY(bool Enabled MEMBER enabled_ WRITE setEnabled)
    Q_PROPERTY(bool Visible MEMBER visible_ WRITE setVisible)
    Q_PROPERTY(QString ShortCutText READ ShortCutText WRITE setShortCutText)
public:
    Q_INVOKABLE explicit TMenuItem(QObject* parent);

    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    bool Checked() const { return checked_; }
    void setChecked(bool checked);
    QString ShortCutText() const { return shortCutText_; }
    // "F1" .. "F12", optionally with "Shift+", "Ctrl+", "Alt+". Throws for text it cannot read.
    void setShortCutText(const QString& text);
    void setEnabled(bool enabled);
    void setVisible(bool visible);

    // What the mark means, for assistive technology: the item toggles it, or is one of a group
    // of which one carries it. The window that sets the marks says so; the menu sets none.
    enum class AccessibleMark { None, Toggle, Choice };
    void setAccessibleMark(AccessibleMark mark) { accessibleMark_ = mark; }
    AccessibleMark accessibleMark() const { return accessibleMark_; }

    bool isSeparator() const { return caption_ == QLatin1String("-"); }
    // The key and Shift/Ctrl/Alt state that run the item, if it has a shortcut.
    std::optional<QKeyCombination> shortcut() const { return shortcut_; }
    // Runs the item's handler as if it had been chosen.
    void Click();

    // The menu's view of the item; built by the menu that holds it.
    QAction* action() const { return action_; }
    void attach(QAction* action);

signals:
    void OnClick(TObject* Sender);

private:
    void syncAction();

    QString caption_;
    bool checked_ = false;
    AccessibleMark accessibleMark_ = AccessibleMark::None;
    bool enabled_ = true;
    bool visible_ = true;
    QString shortCutText_;
    std::optional<QKeyCombination> shortcut_;
    QAction* action_ = nullptr;
};

} // namespace tempolumen::toolkit
