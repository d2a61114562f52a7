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
public:
    explicit TPopupMenu(QObject* parent);
    ~TPopupMenu() override;

    bool AutoPopup() const { return autoPopup_; }
    void setAutoPopup(bool autoPopup) { autoPopup_ = autoPopup; }
    void setAlignmentLeft(bool left) { alignmentLeft_ = left; }

    std::vector<TMenuItem*> items() const;
    // Opens with the top-left corner at the given screen point.
    void Popup(QPoint globalPosition);
    bool isOpen() const;
    // Runs the item whose shortcut is this key with exactly this Shift/Ctrl/Alt state.
    bool IsShortCut(const QKeyEvent& event);

    QMenu* menu() const { return menu_; }
    void loaded();

private:
    QMenu* menu_;
    bool autoPopup_ = true;
    bool alignmentLeft_ = true;
};

} // namespace tempolumen::toolkit
