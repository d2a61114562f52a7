#pragma once

#include <QObject>
#include <QPoint>

#include <vector>

class QKeyEvent;
class QMenu;
class QWidget;

namespace tempolumen::toolkit {

class TMenuItem;

// A pop-up menu of TMenuItems. It opens at a screen point; with AutoPopup on, a right-button
// press on its window opens it. Its items' shortcuts act while it is closed.
class TPopupMenu : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool AutoPopup READ AutoPopup WRITE setAutoPopup)
    Q_CLASSINFO("Ignored", "Alignment:TPopupAlignment")
    Q_CLASSINFO("Holds", "MenuItems")
public:
    Q_INVOKABLE explicit TPopupMenu(QObject* parent);
    ~TPopupMenu() override;
    Q_DISABLE_COPY_MOVE(TPopupMenu)

    bool AutoPopup() const { return autoPopup_; }
    void setAutoPopup(bool autoPopup) { autoPopup_ = autoPopup; }

    std::vector<TMenuItem*> items() const;
    // Opens with the top-left corner at the given screen point.
    void Popup(QPoint globalPosition);
    bool isOpen() const;
    // Runs the item whose shortcut is this key with exactly this Shift/Ctrl/Alt state.
    bool IsShortCut(const QKeyEvent& event);

    QMenu* menu() const { return menu_; }
    Q_INVOKABLE void loaded();

private:
    QMenu* menu_;
    bool autoPopup_ = true;
};

} // namespace tempolumen::toolkit
