#pragma once

#include <QPointer>
#include <QWidget>

class QKeyEvent;
class QWindow;

namespace tempolumen::toolkit {

class TForm;

// The caption bar of a dialog frame, drawn by the window itself so that it looks and acts the
// same on any window manager and on a bare X server: the caption, a system-menu box that offers
// Move and Close, and moving the window by dragging.
class CaptionBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int BarHeight = 18;

    explicit CaptionBar(TForm* form);

    QRect systemMenuBox() const { return {1, 1, BarHeight - 2, BarHeight - 2}; }
    void showSystemMenu();
    // The system menu's Move where no manager takes it: the window follows the pointer and the
    // arrow keys (a step of KeyStep pixels) until a left click or Return; Escape puts it back
    // where the move began. These keys, without Shift, Ctrl or Alt, are the move's alone; every
    // other key goes where it goes without a move (the menu's F-keys, the focused control).
    void beginManualMove(QPoint pointer);

    static constexpr int KeyStep = 8;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The move's keys, taken from the window before its focused control or shortcuts see them.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A window that leaves the screen ends its move and gives the mouse back.
    void hideEvent(QHideEvent* event) override;

private:
    // Moves the window by the pointer's way from `pointer`, from where the window really is.
    void followPointerFrom(QPoint pointer);
    void followPointerAndKeys();
    // The manager took the Move: the keys are its own.
    void stopWaiting();
    void takeKeysOf(QWindow* window);
    void giveKeysBack();
    // The arrows, Return, Enter and Escape, without Shift, Ctrl or Alt.
    static bool isMoveKey(const QKeyEvent& key);
    // True when the key was the move's.
    bool moveByKey(const QKeyEvent& key);
    void endManualMove();

    TForm* form_;
    bool manualMove_ = false;
    bool grabbedUntilClick_ = false;
    QPoint pointerStart_;
    QPoint pointerNow_;
    QPoint keyWay_; // the arrow keys' part of the move
    QPoint clientStart_;
    // The system menu's Move asked of the manager: no answer yet, or ended before the window's
    // own move began.
    enum class AskedMove { No, Waiting, Returned, Escaped };
    AskedMove askedMove_ = AskedMove::No;
    QPointer<QWindow> keysOf_; // the window whose move keys the move takes
};

} // namespace tempolumen::toolkit
