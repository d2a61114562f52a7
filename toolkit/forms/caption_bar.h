#pragma once

#include <QWidget>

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
    // The system menu's Move: the window follows the pointer (and the arrow keys) until the next
    // click or Return; Escape puts it back. Done by the
    // window itself under every manager: the managers' own moves begun without a held button
    // differ (some add the pointer's offset, some end at once, some warp the pointer).
    void beginManualMove(QPoint pointer);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A window that leaves the screen ends its move and gives the mouse back.
    void hideEvent(QHideEvent* event) override;

private:
    // Moves the window by the pointer's way from `pointer`, from where the window really is.
    void followPointerFrom(QPoint pointer);
    void followPointerAndKeys();
    void endManualMove();

    TForm* form_;
    bool manualMove_ = false;
    bool grabbedUntilClick_ = false;
    QPoint pointerStart_;
    QPoint pointerNow_;
    QPoint keyWay_; // the arrow keys' part of the move
    QPoint clientStart_;
};

} // namespace tempolumen::toolkit
